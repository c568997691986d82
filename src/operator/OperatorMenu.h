#pragma once
// The operator menu ("Player Menu"): puts credits on and takes them off the machine, recording
// every movement in the credit meters, and chooses the game type. A titled, modeless window,
// centred in the game area; created hidden on its first opening and afterwards only hidden, so
// its selections stay for the run.
//
// Leaving the Credits type takes the player's credits and pending win out first (recorded as
// "Take Out Credits" records them, without asking), because the game type switch clears the
// figures: credits never vanish without a meter entry.

#include "operator/CreditMeters.h"
#include "operator/MenuClient.h"
#include "platform/EventLoop.h"
#include "platform/Result.h"
#include "platform/Window.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace velmora {

class CommandButton;
class Frame;
class Label;
class OptionButton;

class OperatorMenu : public Window {
public:
    // The client area that holds every control (down to the "Exit" button), in pixels; the
    // window adds its title bar and frame around it.
    static constexpr int kClientWidth = 252;
    static constexpr int kClientHeight = 194;

    // Loads the arrow pictures from `assetFolder`/operator; a missing picture is reported on
    // stderr and drawn instead, so the menu always opens. The window starts hidden.
    static Result<std::unique_ptr<OperatorMenu>> Create(
        EventLoop& loop, MenuClient& client, CreditMeters& meters, const std::filesystem::path& assetFolder);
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

private:
    // Only Create makes a menu; the key keeps the constructor to it while std::make_unique works.
    struct ConstructKey {
        explicit ConstructKey() = default;
    };

public:
    OperatorMenu(ConstructKey, EventLoop& loop, MenuClient& client, CreditMeters& meters,
        const std::filesystem::path& assetFolder);

private:
    void SelectGameType(bool percent);
    void SelectIncrement(std::int64_t increment);
    void SetAmount(std::int64_t amount);
    void AddCredits();
    void TakeOutCredits();
    // Records the credits and the pending win as paid out and clears them.
    void PayOut();
    std::int64_t Credits();
    std::int64_t PendingWin();

    struct Controls;
    MenuClient& m_client;
    CreditMeters& m_meters;
    std::int64_t m_creditIncrement = 1000;
    std::int64_t m_amount = 1000;
    std::unique_ptr<Controls> m_controls;
};

} // namespace velmora
