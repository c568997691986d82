#pragma once
// What the game needs of the machine: a monotonic clock, input (the mouse's left button and the
// keys), a screen to present frames on, sound output, message-box answers for tests. Two implementations: SdlHost (a
// real window) and HeadlessHost (a virtual clock and scripted input, for tests).

#include "platform/Surface.h"
#include "platform/WallClock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The game area every window of the game is laid out in; a host shows it scaled to its screen.
inline constexpr int kGameAreaWidth = 800;
inline constexpr int kGameAreaHeight = 600;

// The size of a window on the desktop, in the desktop's pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};
// No window of the game is smaller than half the game area each way.
inline constexpr WindowSize kSmallestWindow { kGameAreaWidth / 2, kGameAreaHeight / 2 };

using Nanoseconds = std::int64_t;
inline constexpr Nanoseconds kNever = INT64_MAX;
inline constexpr Nanoseconds kMillisecond = 1'000'000;

enum class InputKind {
    MouseDown,  // left button pressed at (x, y), game-area coordinates
    MouseUp,    // left button released at (x, y)
    Expose,     // the window must be painted again (first show, restore, resize)
    Activate,   // the game's window became the active one
    Deactivate, // another application became active
    Quit,       // the window was closed by the window system
    KeyDown,    // a key was pressed (not a key held down repeating); which one is `key`
};

// The keys the game answers to, whatever the window system calls them. A letter is the same key
// with or without Shift; a key the game has no use for arrives as Other, or not at all.
enum class Key {
    Other,
    Space,
    Enter, // the main Enter key and the one on the number pad
    Escape,
    Left, // the arrow keys
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

// The letter key for 'a'..'z' or 'A'..'Z'; Other for anything else.
constexpr Key LetterKey(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return Key(int(Key::A) + (letter - 'a'));
    if (letter >= 'A' && letter <= 'Z')
        return Key(int(Key::A) + (letter - 'A'));
    return Key::Other;
}

struct InputEvent {
    InputKind kind = InputKind::Expose;
    int x = 0;
    int y = 0;
    Key key = Key::Other; // KeyDown only
};

// What happens when a sound file cannot be played.
enum class MissingSound {
    PlayDefault, // play the game's default sound instead
    Silent,      // play nothing
};

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxResult { Ok, Yes, No };

struct MessageBoxRequest {
    std::string title;
    std::string text;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

class Host : public WallClock {
public:
    // Monotonic time since an arbitrary start.
    virtual Nanoseconds Now() = 0;
    // The time of day (WallClock::SecondsSince1970) comes from the host as well.

    // Returns the next input event, waiting for it until `deadline` at most (kNever: no limit).
    // Returns nothing when the deadline passed first. A deadline in the past only polls.
    virtual std::optional<InputEvent> WaitEvent(Nanoseconds deadline) = 0;

    // Shows a finished frame of ScreenSize().
    virtual void Present(const Surface& frame) = 0;
    // Shows a frame that differs from the one this host was last given only inside `changed`
    // (frame coordinates); a host may then copy just that part. The event loop presents this
    // way. The default shows the whole frame.
    virtual void PresentChanged(const Surface& frame, Rect changed)
    {
        (void)changed;
        Present(frame);
    }

    // The screen the game draws on, in game pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // Colour shown around the game area where the real screen is larger than the game.
    virtual void SetBorderColour(Pixel) { }

    // Starts a sound and returns at once; a new sound stops the one playing. A bare file name
    // is looked up in the game's sound folder. No audio device: silence, no error.
    virtual void PlaySound(const std::string& fileName, MissingSound missing) = 0;

    // A host that answers message boxes itself (tests) returns the answer; a host that shows
    // them to a person returns nothing and the toolkit shows its own modal window.
    virtual std::optional<MessageBoxResult> AnswerMessageBox(const MessageBoxRequest&) { return std::nullopt; }
};

} // namespace velmora
