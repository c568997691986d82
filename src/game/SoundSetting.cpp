/*
 * Moves the on/off sound choice between the settings store and the event loop. Building a
 * SoundSwitch reads the stored choice into the loop; Set changes the loop first, then the store,
 * then runs onChanged. The loop holds the live value, so a failed write does not undo the change.
 */
#include "game/SoundSetting.h"

#include "game/PersistentSettings.h"
#include "platform/Stderr.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace velmora {

namespace {

// "on" or "off" in any case with blanks around; nothing for anything else.
std::optional<bool> ParseSwitch(const std::string& text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // The reverse search gives the place just past the last non-blank: " On " yields the range 1
    // to 3. In text of blanks alone first is the end and last the beginning, so the word comes out
    // empty.
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    std::string word = first < last ? std::string(first, last) : std::string();
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (word == "on")
        return true;
    if (word == "off")
        return false;
    return std::nullopt;
}

constexpr const char* kUnset = "";

} // namespace

bool ReadSoundOn(const SettingsStore& store)
{
    const std::string text = store.Read(kMeterApplication, kOptionsSection, kSoundKey, kUnset);
    if (text.empty())
        return true;
    if (const auto on = ParseSwitch(text))
        return *on;
    SayOnStderr("the sound setting \"" + text + "\" is neither on nor off; the sound is on");
    return true;
}

bool WriteSoundOn(SettingsStore& store, bool on)
{
    return store.Update(kMeterApplication, kOptionsSection, kSoundKey, kUnset, [on](const std::string& current) {
        SettingsChange change { on ? "on" : "off", {} };
        // Only a value that is neither empty nor a switch word is kept aside; the test runs on the
        // text about to be replaced.
        if (!current.empty() && !ParseSwitch(current))
            change.keepAsideBecause = "the sound setting \"" + current + "\" was neither on nor off";
        return change;
    });
}

SoundSwitch::SoundSwitch(EventLoop& loop, SettingsStore& store) : m_loop(loop), m_store(store)
{
    m_loop.SetSoundOn(ReadSoundOn(m_store));
}

void SoundSwitch::Set(bool on)
{
    m_loop.SetSoundOn(on);
    // A choice the settings cannot keep still holds for this run; the store has said why.
    static_cast<void>(WriteSoundOn(m_store, on));
    if (onChanged)
        onChanged();
}

} // namespace velmora
