#include "operator/ScoreCardWindow.h"

#include "operator/ScoreCardPainter.h"

namespace velmora {

Surface ScoreCardWindow::PaintCard(EventLoop& loop, const SymbolPictures& symbols, const Picture& title)
{
    ScoreCardPainter painter(loop.Fonts(), symbols, title);
    return painter.Paint();
}

std::unique_ptr<ScoreCardWindow> ScoreCardWindow::Create(EventLoop& loop, const Surface& card)
{
    // make_unique needs a public constructor; the private ConstructionKey type keeps construction
    // in the hands of this class.
    return std::make_unique<ScoreCardWindow>(ConstructionKey {}, loop, card);
}

ScoreCardWindow::ScoreCardWindow(ConstructionKey, EventLoop& loop, const Surface& card)
    : Window(loop, "Scorecard", WindowFrame::None)
    , cardPicture(this, Rgb(0, 0, 0))
    , exitButton(&cardPicture, "Exit Scorecard")
{
    // Fills the screen, black around the picture when the screen is larger than the card.
    Move(0, 0, loop.GetHost().ScreenWidth(), loop.GetHost().ScreenHeight());
    SetBackColor(Rgb(0, 0, 0));

    cardPicture.SetAutoRedraw(true);
    cardPicture.SetPicture(Picture(card), true);
    cardPicture.SetVisible(false);
    // In the card's bottom right corner, inside its gold frame.
    exitButton.Move(ScoreCardPainter::kWidth - 112, 551, 102, 39);
    exitButton.onClick = [this] { Unload(); };
    // Escape closes the card, and so does the key that opened it.
    onKey = [this](Key key) {
        if (key != Key::Escape && key != Key::P)
            return false;
        // Goes through the exit button instead of unloading here, which keeps closing in one
        // place.
        return GetLoop().ClickFromKey(exitButton);
    };

    onActivate = [this] { OnActivated(); };
    onDeactivate = [this] { cardPicture.SetVisible(false); };
}

ScoreCardWindow::~ScoreCardWindow() = default;

void ScoreCardWindow::ShowModal()
{
    OnActivated();
    Window::ShowModal();
}

void ScoreCardWindow::OnActivated()
{
    Host& host = GetLoop().GetHost();
    // Worked out at each activation: on a screen 1024 wide, a picture 800 wide starts at 112.
    cardPicture.Move((host.ScreenWidth() - cardPicture.Width()) / 2, (host.ScreenHeight() - cardPicture.Height()) / 2);
    cardPicture.SetVisible(true);
}

} // namespace velmora
