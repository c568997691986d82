#pragma once
// A view of the machine that records nothing: it keeps only what whoever drives the machine must
// know to play on (whether the reels spin and where from, which timers run, how many games
// started), so that millions of games cost no memory and no time beyond the machine's own.

#include "game/MachineView.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::test {

class QuietView : public MachineView {
public:
    void FiguresChanged() override { }
    void GameTypeChanged(GameType) override { }
    void ShowDoubleUpOffer(bool) override { }
    void ShowWinFigure(bool) override { }
    void ShowAutoplay(bool) override { }
    void ShowGameRunning(bool) override { }
    void StartReels(const std::array<int, kReelCount>& stops, int order) override
    {
        reelsSpinning = true;
        startStops = stops;
        rowOrder = order;
        ++spins;
    }
    void ShowStoppedReels(const std::array<int, kReelCount>&, int) override { }
    void ClearWinLines() override { }
    void ShowWinLines(const SpinScore&, int) override { }
    void PlaySound(std::string_view) override { }
    void OpenMenu() override { }
    void SetTimer(MachineTimer timer, bool running) override { timers[std::size_t(timer)] = running; }
    void ShowFreeGames(FreeGamesScreen) override { }
    void FreeGamesInfoChanged() override { }
    void MoneyNotSaved(const std::string&) override { ++moneyNotSaved; }

    bool TimerRunning(MachineTimer timer) const { return timers[std::size_t(timer)]; }

    bool reelsSpinning = false;
    std::array<int, kReelCount> startStops {};
    int rowOrder = 0;
    int spins = 0;
    std::array<bool, 3> timers {};
    int moneyNotSaved = 0;
};

} // namespace velmora::test
