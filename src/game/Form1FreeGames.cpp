// The free-games series on the main window: the display switch between the wager rows and the
// free-games button, the information line, the release button and the restart timer.

#include "app/Form1.h"
#include "platform/ProgramEnd.h"

namespace velmora {

void Form1::FreeGamesDisplay(const std::string& operation)
{
    // Runs before the branches so that "show" can replace the whole caption afterwards: with 0
    // games to go and 40 won, the line reads " - 40 won in free games" here and "40 won in free
    // games" there.
    UpdateFreeGamesInfo();

    const auto showWagerRows = [this](bool shown) {
        for (int i = 1; i <= 5; ++i) {
            cmdBet(i).SetVisible(shown);
            cmdPlayLines(i).SetVisible(shown);
        }
    };

    if (operation == "set") {
        showWagerRows(false);
        cmdGoPlayFree.SetVisible(true);
        lblFreeInfo.SetVisible(true);
    } else if (operation == "show") {
        showWagerRows(true);
        cmdGoPlayFree.SetVisible(false);
        if (m_state.FreeGamesWon > 0)
            lblFreeInfo.SetCaption(std::to_string(m_state.FreeGamesWon) + " won in free games");
    } else if (operation == "reset") {
        showWagerRows(true);
        cmdGoPlayFree.SetVisible(false);
        lblFreeInfo.SetVisible(false);
    } else {
        ProgramEnd::AfterMessage(m_loop, "Problem Encountered", "Unknown operation " + operation);
    }
}

void Form1::UpdateFreeGamesInfo()
{
    // At -1, when no series runs, no branch below applies and the old caption is the starting
    // text.
    std::string text = lblFreeInfo.Caption();
    if (m_state.FreeGamesToGo > 1)
        text = std::to_string(m_state.FreeGamesToGo) + " free games to go";
    else if (m_state.FreeGamesToGo == 1)
        text = "1 free game to go";
    else if (m_state.FreeGamesToGo == 0)
        text.clear();
    if (m_state.FreeGamesWon > 0)
        text += " - " + std::to_string(m_state.FreeGamesWon) + " won in free games";
    lblFreeInfo.SetCaption(std::move(text));
}

void Form1::cmdGoPlayFree_Click()
{
    // Starts no game itself: the poll sees the flag and arms tmrFreeGames whenever a game can
    // start. It clears the flag once no free games are left, so one press releases the whole
    // series.
    m_state.FreeGamesReleased = true;
    cmdGoPlayFree.SetVisible(false);
}

void Form1::tmrFreeGames_Timer()
{
    // One shot per free game; the poll arms it again for the next.
    tmrFreeGames.SetEnabled(false);
    PlayGame();
}

} // namespace velmora
