/*
 * Shows the pay table as a full-screen black window with the card picture in the middle and an
 * exit button on it. Creation from an asset folder loads the symbol and title pictures, has
 * ScoreCardPainter paint them onto one surface, and hands that to the other Create, which builds
 * the window. The picture starts hidden; activation centres and shows it, deactivation hides it
 * again.
 */
#include "operator/frmScoreCard.h"

#include "assets/AssetNames.h"
#include "operator/ScoreCardPainter.h"

#include <array>

namespace velmora {

Result<Surface> frmScoreCard::PaintCard(EventLoop& loop, const std::filesystem::path& assetFolder)
{
    std::array<Picture, assets::kSymbolCount> symbols;
    for (int id = 0; id < assets::kSymbolCount; ++id) {
        Result<Picture> picture = Picture::Load(assetFolder / assets::SymbolPicture(id).path);
        if (!picture)
            return Error { "The score card cannot be shown: " + picture.ErrorMessage() };
        // The index is the symbol's id, so the painter can look a picture up by id.
        symbols[std::size_t(id)] = picture.Value();
    }
    Result<Picture> title = Picture::Load(assetFolder / assets::kTitle.path);
    if (!title)
        return Error { "The score card cannot be shown: " + title.ErrorMessage() };

    ScoreCardPainter painter(loop.Fonts(), symbols, title.Value());
    return painter.Paint();
}

std::unique_ptr<frmScoreCard> frmScoreCard::Create(EventLoop& loop, const Surface& card)
{
    return std::make_unique<frmScoreCard>(ConstructionKey {}, loop, card);
}

Result<std::unique_ptr<frmScoreCard>> frmScoreCard::Create(EventLoop& loop, const std::filesystem::path& assetFolder)
{
    Result<Surface> card = PaintCard(loop, assetFolder);
    // A picture that fails to load ends here, before a window exists.
    if (!card)
        return Error { card.ErrorMessage() };
    return Create(loop, card.Value());
}

frmScoreCard::frmScoreCard(ConstructionKey, EventLoop& loop, const Surface& card)
    : Window(loop, "Scorecard", WindowFrame::None)
    , Picture1(this, Rgb(0, 0, 0))
    , Command2(&Picture1, "Exit Scorecard")
{
    // Fills the screen, black around the picture when the screen is larger than the card.
    Move(0, 0, loop.GetHost().ScreenWidth(), loop.GetHost().ScreenHeight());
    SetBackColor(Rgb(0, 0, 0));

    Picture1.SetAutoRedraw(true);
    Picture1.SetPicture(Picture(card), true);
    Picture1.SetVisible(false);
    // The button reaches 8 pixels past the picture's right edge; that part is cut off.
    Command2.Move(700, 550, 108, 39);
    Command2.Click = [this] { Unload(); };

    OnActivate = [this] { OnActivated(); };
    OnDeactivate = [this] { Picture1.SetVisible(false); };
}

frmScoreCard::~frmScoreCard() = default;

void frmScoreCard::ShowModal()
{
    // Places and shows the picture before the modal call begins; a later activation merely repeats
    // the same placement.
    OnActivated();
    Window::ShowModal();
}

void frmScoreCard::OnActivated()
{
    Host& host = GetLoop().GetHost();
    // An 800 x 600 card on a 1024 x 768 screen lands at (112, 84); on a smaller screen the offsets
    // turn negative and opposite sides lose equally.
    Picture1.Move((host.ScreenWidth() - Picture1.Width()) / 2, (host.ScreenHeight() - Picture1.Height()) / 2);
    Picture1.SetVisible(true);
}

} // namespace velmora
