#pragma once
// The operator menu ("Player Menu"): puts credits on and takes them off the machine, recording
// every movement in the credit meters, and chooses the game type. A titled, modeless window,
// centred in the game area; created hidden on its first opening and afterwards only hidden, so
// its selections stay for the run.
//
// Leaving the Credits type takes the player's credits and pending win out first, because the
// game type switch clears the figures: credits never vanish without a meter entry. It asks the
// question "Take Out Credits" asks and records them as that does; on No the type stays.
//
// It also switches the game's sound on and off, and when it opened because a stake was more
// than the credits it says so in one line. Escape (or M, the key that opens it) closes it; V
// switches the sound as its sound choice does. Keys reach only the window in front, so none of
// them acts on the game behind the menu.

#include "game/Machine.h"
#include "game/SoundSetting.h"
#include "platform/EventLoop.h"
#include "platform/Result.h"
#include "platform/Window.h"
#include "reelview/SymbolPictures.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace velmora {

class CommandButton;
class Frame;
class Label;
class LastGamesWindow;
class OptionButton;

// Why the menu opens: the player asked for it, or the stake chosen is more than the credits.
enum class MenuReason { Asked, StakeShort };

class OperatorMenu : public Window {
public:
    // The client area that holds every control (down to the "Exit" button), in pixels; the
    // window adds its title bar and frame around it.
    static constexpr int kClientWidth = 252;
    static constexpr int kClientHeight = 306;
    // The height the return of the base game adds at the foot of the menu.
    static constexpr int kReturnRowsHeight = 56;
    // The up arrow stops at this amount: the box shows it whole, and a million presses of the
    // arrow are never needed to put credits on.
    static constexpr std::int64_t kLargestAmount = 1'000'000'000;

    // Loads the arrow pictures from `assetFolder`/operator; a missing picture is reported on
    // stderr and drawn instead, so the menu always opens. The window starts hidden. Without a
    // sound switch the sound choice shows greyed. The last games are drawn with `symbols`, which
    // the caller keeps for the menu's life.
    static Result<std::unique_ptr<OperatorMenu>> Create(EventLoop& loop, Machine& machine,
        const std::filesystem::path& assetFolder, const SymbolPictures& symbols, SoundSwitch* sound = nullptr);
    ~OperatorMenu() override;

    std::int64_t GetCreditIncrement() const { return m_creditIncrement; }
    // The amount "Add Credits" adds, as `AmountLabel()` shows it.
    std::int64_t Amount() const { return m_amount; }

    // The controls, for the main window's layout checks and for tests.
    velmora::Frame& GameTypeFrame();
    OptionButton& GameTypeOption(int index); // 0 "Credits", 1 "Percent"
    velmora::Frame& IncrementFrame();
    OptionButton& IncrementOption(int index); // 1 "100", 2 "1000"
    velmora::Frame& CreditsFrame();
    CommandButton& AddCreditsButton();
    CommandButton& TakeOutButton();
    Label& AmountLabel();
    CommandButton& AmountUpButton();
    CommandButton& AmountDownButton();
    CommandButton& ExitButton();
    velmora::Frame& SoundFrame();
    OptionButton& SoundOnOption();
    OptionButton& SoundOffOption();
    Label& ShortfallLabel();
    // The base game's realised return and its 95 % limits, beside the exact return of the tables.
    velmora::Frame& ReturnFrame();
    Label& RealisedReturnLabel();
    Label& ReturnLimitsLabel();
    // Reads the meters again and shows the return they make (the game window calls it when the
    // figures change while the menu is open).
    void ShowReturn();

    // Shows the menu. Opened for a stake short it says in one line that the chosen stake is more
    // than the credits (and the pending win), until credits added cover it.
    void Open(MenuReason reason = MenuReason::Asked);
    // The sound choice follows the switch again (it was changed with the sound key).
    void ShowSound();
    CommandButton& LastGamesButton();
    // The "Last Games" window; nullptr until first opened.
    LastGamesWindow* LastGames() { return m_lastGames.get(); }

private:
    // Only Create makes a menu; the key keeps the constructor to it while std::make_unique works.
    struct ConstructKey {
        explicit ConstructKey() = default;
    };

public:
    OperatorMenu(ConstructKey, EventLoop& loop, Machine& machine, const std::filesystem::path& assetFolder,
        const SymbolPictures& symbols, SoundSwitch* sound);

private:
    void SelectGameType(GameType type);
    void SelectIncrement(std::int64_t increment);
    void SetAmount(std::int64_t amount);
    void AddCredits();
    void TakeOutCredits();
    // Asks whether to take out the credits and the pending win, naming their total; true on Yes.
    bool ConfirmPayOut();
    enum class SoundChoice { On, Off };
    void SelectSound(SoundChoice choice);
    void UpdateShortfall(MenuReason reason);
    bool OnKeyPressed(Key key);
    void OpenLastGames();

    struct Controls;
    Machine& m_machine;
    SoundSwitch* m_sound;
    std::int64_t m_creditIncrement = 1000;
    std::int64_t m_amount = 1000;
    std::unique_ptr<Controls> m_controls;
    const SymbolPictures& m_symbols;
    std::unique_ptr<LastGamesWindow> m_lastGames;
    bool m_openingLastGames = false; // building its reels answers events: a second click waits
};

} // namespace velmora
