/*
 * Builds the pay-table card from the asset pictures and shows it in a frameless window over the
 * whole screen. PaintCard does the loading and drawing, so its result can be reused for several
 * windows through the first Create. The picture box starts hidden; activation centres and reveals
 * it, deactivation hides it again. Mouse and keyboard both close the window through the exit
 * button.
 */
#include "operator/ScoreCardWindow.h"

#include "assets/AssetNames.h"
#include "operator/ScoreCardPainter.h"

#include <array>

namespace velmora {

Result<Surface> ScoreCardWindow::PaintCard(EventLoop& loop, const std::filesystem::path& assetFolder)
{
    // The painter takes an array of exactly 13 pictures, so kSymbolCount has to match that. The
    // first picture that fails to load ends the drawing with its error.
    std::array<Picture, assets::kSymbolCount> symbols;
    for (int id = 0; id < assets::kSymbolCount; ++id) {
        Result<Picture> picture = Picture::Load(assetFolder / assets::SymbolPicture(id).path);
        if (!picture)
            return Error { "The score card cannot be shown: " + picture.ErrorMessage() };
        symbols[std::size_t(id)] = picture.Value();
    }
    Result<Picture> title = Picture::Load(assetFolder / assets::kTitle.path);
    if (!title)
        return Error { "The score card cannot be shown: " + title.ErrorMessage() };

    // The painter only refers to the symbols and the title, so these locals must stay alive until
    // Paint returns.
    ScoreCardPainter painter(loop.Fonts(), symbols, title.Value());
    return painter.Paint();
}

std::unique_ptr<ScoreCardWindow> ScoreCardWindow::Create(EventLoop& loop, const Surface& card)
{
    // make_unique needs a public constructor; the private ConstructionKey type keeps construction
    // in the hands of this class.
    return std::make_unique<ScoreCardWindow>(ConstructionKey {}, loop, card);
}

Result<std::unique_ptr<ScoreCardWindow>> ScoreCardWindow::Create(
    EventLoop& loop, const std::filesystem::path& assetFolder)
{
    Result<Surface> card = PaintCard(loop, assetFolder);
    if (!card)
        return Error { card.ErrorMessage() };
    return Create(loop, card.Value());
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
