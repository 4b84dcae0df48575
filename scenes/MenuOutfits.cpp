/*
 * Builds everything in the menu that deals with outfits: the chooser around the preview ball, the
 * new-skin window, the shop and the skin-pack pop-up. BuildMenuOutfits sets up the save
 * conversion, the catalogue and the unlocker, then the chooser, and hands that chooser to every
 * window, so that all of them work on the same outfit. The windows live on a canvas of their own
 * and start hidden; buttons and other components show them by switching the whole window on. Since
 * the unlocker is made before the chooser and the windows, its links to them are filled in
 * afterwards.
 */
#include "scenes/MenuOutfits.h"

#include <string>
#include <vector>

#include "ads/VideoButtonState.h"
#include "analytics/AppMetricSkinTrack.h"
#include "economy/EconomyUi.h"
#include "economy/UpgradeButton.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/OutfitOnOpen.h"
#include "skins/ConertOldSaveSkinToNew.h"
#include "skins/FitContentObject.h"
#include "skins/FlagComplectPanel.h"
#include "skins/FractionComplect.h"
#include "skins/MenuSkinChoose.h"
#include "skins/PreviewBall.h"
#include "skins/SkinArray.h"
#include "skins/SkinBuyElement.h"
#include "skins/SkinPackDisplay.h"
#include "skins/SkinPackShop.h"
#include "skins/SkinSaver.h"
#include "skins/SkinShop.h"
#include "skins/SkinUnlocker.h"

namespace {

namespace ui = bl::ui;
using namespace bl::palette;

// A dimmed full-screen window with a rounded card in the middle; returns the card.
bl::GameObject& Window(bl::GameObject& parent, const char* name, bl::Vec2 cardSize,
                       bl::GameObject*& window) {
    // The shade is the window and the card is its child, so switching the shade off hides both. It
    // goes out through `window` because the callers need it for SetActive, while they fill the
    // returned card.
    auto& card = ui::CreateShadedCard(parent, {.ShadeName = name,
                                               .CardName = std::string(name) + "Card",
                                               .Size = cardSize,
                                               .Shade = c_outfit_shade,
                                               .Card = c_light_card,
                                               .CornerRadius = 34});
    window = card.GetGameObject().Parent();
    return card.GetGameObject();
}

// `top` is the distance down from the card's upper edge, given as a positive number and negated
// for the layout.
ui::Text& Heading(bl::GameObject& card, const char* name, std::string text, float top,
                  float size = 40) {
    auto& title = ui::CreateText(card, {.Name = name, .Text = std::move(text), .FontSize = size});
    title.Bold = true;
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {460, 60}, {0, -top});
    return title;
}

// The outfit chooser: the preview ball with a pair of arrows for each kind beside it.
MenuSkinChoose& BuildChooser(bl::Engine& engine, bl::GameObject& root, PreviewBall*& ballOut) {
    bl::GameObject& area = ui::CreateUiObject(root, "OutfitChooser");
    ui::EnsureRect(area).Place({0.5f, 0.5f}, {520, 220}, {0, 96});
    // Made before the ball so that it lies behind it. At 212 across it shows as a ring of 20
    // around the ball of 172.
    auto& halo =
        ui::CreateImage(area, {.Name = "BallHalo", .Color = c_ball_halo, .CornerRadius = 106});
    ui::EnsureRect(halo.GetGameObject()).Place({0.5f, 0.5f}, {212, 212}, {0, -4});
    halo.RaycastTarget = false;
    PreviewBall& ball = CreatePreviewBall(area, "PreviewBall", 172);
    ui::EnsureRect(ball.GetGameObject()).Place({0.5f, 0.5f}, {172, 172}, {0, -8});
    ballOut = &ball;

    // The chooser sits on an object of its own, outside the canvas, and reaches the ball through
    // SetMenuNode. It gets the ball before any arrow exists that could change an outfit.
    auto& chooser = engine.CreateObject("MenuSkinChoose").AddComponent<MenuSkinChoose>();
    chooser.SetMenuNode(&ball);
    // One kind of outfit. The pointers to members let a single loop build all six arrows: each row
    // names the two button handles to fill and the method that both arrows call.
    struct Row {
        const char* kind;
        const char* label;
        float y;
        bl::Handle<ui::Button> MenuSkinChoose::*prev;
        bl::Handle<ui::Button> MenuSkinChoose::*next;
        void (MenuSkinChoose::*change)(int);
    };
    const Row rows[] = {
        {"Hat", "HAT", 66, &MenuSkinChoose::PrevHat, &MenuSkinChoose::NextHat,
         &MenuSkinChoose::ChangeHat},
        {"Face", "FACE", 0, &MenuSkinChoose::PrevFace, &MenuSkinChoose::NextFace,
         &MenuSkinChoose::ChangeFace},
        {"Body", "FLAG", -66, &MenuSkinChoose::PrevBody, &MenuSkinChoose::NextBody,
         &MenuSkinChoose::ChangeBody},
    };
    for (const Row& row : rows) {
        // `side` is both the direction on screen and the step. The left hat arrow is named
        // "PrevHat", sits at x -158, y 66 and calls ChangeHat(-1); the right one is "NextHat" at x
        // 158 and calls ChangeHat(1).
        for (int side : {-1, 1}) {
            std::string name = std::string(side < 0 ? "Prev" : "Next") + row.kind;
            auto& arrow = ui::CreateButton(area, {.Name = name,
                                                  .Label = side < 0 ? "<" : ">",
                                                  .Color = c_pale_button,
                                                  .LabelSize = 34,
                                                  .LabelColor = c_arrow_ink,
                                                  .CornerRadius = 22});
            ui::EnsureRect(arrow.GetGameObject())
                .Place({0.5f, 0.5f}, {60, 54}, {side * 158.0f, row.y});
            // Used without a null check, because the button has just been made with a label.
            arrow.GetGameObject().GetComponentInChildren<ui::Text>()->Bold = true;
            auto& caption = ui::CreateText(
                area,
                {.Name = name + "Caption", .Text = row.label, .FontSize = 17, .Color = c_frosted});
            caption.Bold = true;
            // The caption is no part of the button, and it lets presses through.
            caption.RaycastTarget = false;
            // An arrow covers 128 to 188 from the centre and its caption 193 to 257, so the two
            // don't touch and both stay within the area's half width of 260.
            ui::EnsureRect(caption.GetGameObject())
                .Place({0.5f, 0.5f}, {64, 24}, {side * 225.0f, row.y});
            // Picks the chooser's handle for this side, so that MenuSkinChoose knows its own
            // arrows.
            chooser.*(side < 0 ? row.prev : row.next) = bl::Handle<ui::Button>(&arrow);
            // `change` and `side` are copied, as the row is gone when the press comes. The chooser
            // is captured by reference, so it has to live as long as the listener; it is also
            // passed as the listener's owner.
            arrow.PersistentOnClick.AddListener(
                chooser, [&chooser, change = row.change, side] { (chooser.*change)(side); });
        }
    }
    return chooser;
}

// "You got a new skin!": the new outfit on a ball of its own and a close button.
bl::GameObject& BuildNewSkinWindow(bl::GameObject& windows, SkinContainer& skins) {
    // Filled in by Window and kept for the close button and the return value: the caller gets the
    // whole window, not the card.
    bl::GameObject* window = nullptr;
    bl::GameObject& card = Window(windows, "NewSkinWindow", {460, 540}, window);
    Heading(card, "NewSkinTitle", "You got a new skin!", 34, 34);
    auto& halo = ui::CreateImage(
        card, {.Name = "NewSkinHalo", .Color = c_new_skin_halo, .CornerRadius = 120});
    ui::EnsureRect(halo.GetGameObject()).Place({0.5f, 0.5f}, {230, 230}, {0, 0});
    halo.RaycastTarget = false;
    PreviewBall& ball = CreatePreviewBall(card, "NewSkinBall", 160);
    ui::EnsureRect(ball.GetGameObject()).Place({0.5f, 0.5f}, {160, 160}, {0, -10});
    // Placed on the window rather than the card, because the window is the object that is switched
    // on and off.
    auto& open = window->AddComponent<OutfitOnOpen>();
    open.Ball = bl::Handle<PreviewBall>(&ball);
    // The outfit comes from the container passed in, which is the menu's chooser, while the ball
    // that wears it belongs to this window alone.
    open.Skins = bl::Handle<SkinContainer>(&skins);
    auto& close = ui::CreateButton(
        card,
        {.Name = "NewSkinCloseButton", .Label = "COOL!", .LabelSize = 34, .CornerRadius = 28});
    ui::EnsureRect(close.GetGameObject()).Place({0.5f, 0}, {240, 72}, {0, 34});
    // The plain pointer is enough here, since the button lies inside the window it hides.
    close.PersistentOnClick.AddListener(close, [window] { window->SetActive(false); });
    // Hidden last, when the ball and the container are already set on OutfitOnOpen.
    window->SetActive(false);
    return *window;
}

// The shop: a tab for each kind, each a scrolling grid of cells built when first shown.
void BuildShop(bl::GameObject& windows, bl::GameObject& menuRoot, MenuSkinChoose& chooser) {
    bl::GameObject* window = nullptr;
    bl::GameObject& card = Window(windows, "SkinShopWindow", {508, 820}, window);
    Heading(card, "SkinShopTitle", "SKINS", 26);
    auto& close = ui::CreateButton(
        card, {.Name = "SkinShopCloseButton", .Label = "X", .Color = c_danger, .CornerRadius = 24});
    ui::EnsureRect(close.GetGameObject()).Place({1, 1}, {56, 56}, {-16, -16});
    close.PersistentOnClick.AddListener(close, [window] { window->SetActive(false); });

    // One tab with its page: `name` goes into the object names, `label` on the tab, and `type`
    // decides which outfits the page's SkinShop deals with.
    struct Page {
        const char* name;
        const char* label;
        SkinType type;
    };
    const Page pages[] = {{"Flags", "FLAGS", SkinType::flag},
                          {"Hats", "HATS", SkinType::hat},
                          {"Faces", "FACES", SkinType::face}};
    const bl::Vec2 cell{150, 172};
    // These three lists run in step: index i is the same kind in each, and the listeners below
    // rely on it.
    std::vector<bl::Handle<bl::GameObject>> pageObjects;
    std::vector<bl::Handle<ui::Image>> tabImages;
    std::vector<ui::Button*> tabs;
    for (int i = 0; i < 3; ++i) {
        const Page& page = pages[i];
        auto& tab = ui::CreateButton(card, {.Name = std::string("SkinShopTab") + page.name,
                                            .Label = page.label,
                                            .LabelSize = 24,
                                            .CornerRadius = 20});
        // The tabs stand at -156, 0 and 156. At 148 wide they leave gaps of 8 and span 460 of the
        // card's 508.
        ui::EnsureRect(tab.GetGameObject()).Place({0.5f, 1}, {148, 56}, {(i - 1) * 156.0f, -96});
        tabs.push_back(&tab);
        tabImages.emplace_back(tab.GetGameObject().GetComponent<ui::Image>());

        auto& scroll = ui::CreateScrollList(
            card, {.Name = std::string("SkinShopPage") + page.name, .Background = c_shop_page});
        bl::GameObject& pageObject = scroll.GetGameObject();
        auto& pageRect = ui::EnsureRect(pageObject);
        // With the anchors on the card's corners, SizeDelta is what the page lacks against the
        // card: 508 by 820 less 28 and 190 gives 480 by 630. The shift of 68 downwards leaves the
        // larger margin at the top, for the title and the tabs.
        pageRect.AnchorMin = {0, 0};
        pageRect.AnchorMax = {1, 1};
        pageRect.SizeDelta = {-28, -190};
        pageRect.AnchoredPosition = {0, -68};
        bl::GameObject& content = scroll.Content->GetGameObject();
        // The grid is used without a check, so the scroll list's content must carry one. The size
        // fitter further down is optional.
        auto* grid = content.GetComponent<ui::GridLayoutGroup>();
        // Three cells of 150 with two gaps of 8 take 466 units, which fits the page's 480.
        // Widening the cells or adding a column means changing the page as well.
        grid->CellSize = cell;
        grid->Spacing = {8, 10};
        grid->ConstraintCount = 3;
        grid->Padding = {4, 4, 10, 10};
        // The list's own fitter is switched off because FitContentObject, added next for the same
        // content and grid, takes over the sizing. Two components setting one size would work
        // against each other.
        if (auto* fitter = content.GetComponent<ui::ContentSizeFitter>()) {
            fitter->SetEnabled(false);
        }
        auto& fit = content.AddComponent<FitContentObject>();
        fit._content = scroll.Content;
        fit._grid = bl::Handle<ui::GridLayoutGroup>(grid);
        // All fields are set while the menu is being built. The chooser goes in too, so that the
        // shop and the arrows act on the same outfit.
        auto& shop = pageObject.AddComponent<SkinShop>();
        shop._type = page.type;
        shop._cellTemplate = SkinShopCellTemplate(cell);
        shop._content = bl::Handle<bl::GameObject>(&content);
        shop._menuSkin = bl::Handle<MenuSkinChoose>(&chooser);
        shop._fitContent = bl::Handle<FitContentObject>(&fit);
        pageObjects.emplace_back(&pageObject);
        // Every page starts hidden; show(0) below opens the first one.
        pageObject.SetActive(false);
    }
    // A tab shows its page and is drawn as the current one.
    auto show = [pageObjects, tabImages](std::size_t shown) {
        // Going over all pages means that showing one also hides the other two. The handles are
        // copied into the lambda, as the lists themselves are gone by the time a tab is pressed.
        for (std::size_t i = 0; i < pageObjects.size(); ++i) {
            if (bl::GameObject* page = pageObjects[i].Get()) {
                page->SetActive(i == shown);
            }
            if (ui::Image* image = tabImages[i].Get()) {
                image->Color = i == shown ? c_green : c_idle;
            }
        }
    };
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Each listener keeps its own copy of `show` and of its index.
        tabs[i]->PersistentOnClick.AddListener(*tabs[i], [show, i] { show(i); });
    }
    // Sets both the first page and the tab colours before the window is hidden. Closing the shop
    // only hides the window, and nothing here resets the page, so it opens again on the tab last
    // shown.
    show(0);
    window->SetActive(false);

    // This button goes on the menu's root and not on the window, which is hidden until the button
    // is pressed.
    auto& open = ui::CreateButton(menuRoot, {.Name = "SkinShopButton",
                                             .Label = "SKINS",
                                             .Color = c_shop_button,
                                             .LabelSize = 26,
                                             .CornerRadius = 26});
    ui::EnsureRect(open.GetGameObject()).Place({0, 1}, {120, 56}, {16, -30});
    open.GetGameObject().GetComponentInChildren<ui::Text>()->Bold = true;
    // The button and the window are on different canvases, so the window has to live as long as
    // this button does.
    open.PersistentOnClick.AddListener(open, [window] { window->SetActive(true); });
}

// The skin-pack pop-up: the pack's picture, a video button and a close button.
SkinPackShop& BuildPackWindow(bl::GameObject& windows, SkinUnlocker& unlocker,
                              MenuSkinChoose& chooser) {
    // Needed by the close button and as the place for SkinPackShop, which sits on the window while
    // the display sits on the card.
    bl::GameObject* window = nullptr;
    bl::GameObject& card = Window(windows, "SkinPackWindow", {460, 700}, window);
    Heading(card, "SkinPackTitle", "SKIN PACK", 34);
    auto& line = ui::CreateText(
        card, {.Name = "SkinPackText", .Text = "A flag, a hat and a face", .Color = c_pack_text});
    ui::EnsureRect(line.GetGameObject()).Place({0.5f, 1}, {420, 36}, {0, -92});

    auto& cover = ui::CreateImage(card, {.Name = "SkinPackCover"});
    ui::EnsureRect(cover.GetGameObject()).Place({0.5f, 1}, {230, 230}, {0, -140});
    cover.PreserveAspect = true;
    cover.RaycastTarget = false;
    // SkinPackDisplay gets the cover here and the parts of the outfit further down. The images are
    // made without sprites, and the display holds their handles.
    auto& display = card.AddComponent<SkinPackDisplay>();
    display._cover = bl::Handle<ui::Image>(&cover);
    display.PixelsPerUnit = 6.4f;
    display.CentreHat = true;
    // What the pack holds, one chip each: the flag, the face, the hat.
    auto chip = [&card](const char* name, int i) -> bl::GameObject& {
        auto& image =
            ui::CreateImage(card, {.Name = name, .Color = c_pack_chip, .CornerRadius = 20});
        // The chips are centred at -112, 0 and 112. Each is 96 wide, which leaves 16 between
        // neighbours.
        ui::EnsureRect(image.GetGameObject()).Place({0.5f, 1}, {96, 96}, {(i - 1) * 112.0f, -392});
        image.RaycastTarget = false;
        return image.GetGameObject();
    };
    auto part = [](bl::GameObject& parent, const char* name) {
        auto& image = ui::CreateImage(parent, {.Name = name});
        image.RaycastTarget = false;
        return bl::Handle<ui::Image>(&image);
    };
    bl::GameObject& flagChip = chip("SkinPackFlagChip", 0);
    display._flag = part(flagChip, "PackFlag");
    bl::GameObject& faceChip = chip("SkinPackFaceChip", 1);
    // The ball is made before the mouth and the eyes, so that they are drawn on top of it. A
    // radius of 32 on a square of 64 makes it round.
    auto& faceBase = ui::CreateImage(faceChip, {.Name = "PackFaceBall", .CornerRadius = 32});
    ui::EnsureRect(faceBase.GetGameObject()).Place({0.5f, 0.5f}, {64, 64});
    faceBase.RaycastTarget = false;
    display._faceMounth = part(faceChip, "PackMouth");
    display._faceEye = part(faceChip, "PackEye");
    bl::GameObject& hatChip = chip("SkinPackHatChip", 2);
    display._hat = part(hatChip, "PackHat");
    // The handle can be followed straight away, since the image was made on the line before.
    ui::EnsureRect(display._hat->GetGameObject()).Place({0.5f, 0.5f}, {76, 76});

    // The shop needs the display for the pictures, the unlocker to give the outfit and the chooser
    // to work on the menu's ball, so those three must exist before this window is built.
    auto& shop = window->AddComponent<SkinPackShop>();
    shop._displayer = bl::Handle<SkinPackDisplay>(&display);
    shop._unlocker = bl::Handle<SkinUnlocker>(&unlocker);
    shop._menu = bl::Handle<MenuSkinChoose>(&chooser);

    auto& get = ui::CreateButton(card, {.Name = "SkinPackGetButton",
                                        .Label = "GET",
                                        .Color = c_orange,
                                        .LabelSize = 36,
                                        .CornerRadius = 30});
    ui::EnsureRect(get.GetGameObject()).Place({0.5f, 0}, {260, 80}, {0, 112});
    auto& label = *get.GetGameObject().GetComponentInChildren<ui::Text>();
    label.Bold = true;
    // The label moves 26 to the right of the centre to balance the icon, which stands 60 to the
    // left of it.
    ui::EnsureRect(label.GetGameObject()).Place({0.5f, 0.5f}, {140, 60}, {26, 0});
    auto& play = ui::CreateImage(get.GetGameObject(), {.Name = "SkinPackVideoIcon"});
    play.Sprite = VideoIcon();
    play.PreserveAspect = true;
    play.RaycastTarget = false;
    ui::EnsureRect(play.GetGameObject()).Place({0.5f, 0.5f}, {34, 34}, {-60, 0});
    // While no video is loaded GET reads "No video right now" and a press only says so.
    auto& noVideo = ui::CreateText(get.GetGameObject(), {.Name = "SkinPackNoVideo",
                                                         .Text = VideoButtonState::c_no_video,
                                                         .FontSize = 24,
                                                         .Color = c_white});
    noVideo.Bold = true;
    noVideo.BestFit = true;
    noVideo.RaycastTarget = false;
    // The note gets nearly the whole button, 236 of 260, because the label and the icon are not
    // shown together with it.
    ui::EnsureRect(noVideo.GetGameObject()).Place({0.5f, 0.5f}, {236, 60});
    noVideo.GetGameObject().SetActive(false);
    auto& videoState = get.GetGameObject().AddComponent<VideoButtonState>();
    videoState.Button = &get;
    videoState.Note = &noVideo.GetGameObject();
    // These two and the note take turns: they belong to the state with a video, the note to the
    // state without one.
    videoState.ShownWithVideo = {&label.GetGameObject(), &play.GetGameObject()};
    // A press that TryPress turns down buys nothing, and the pop-up is not reported as dealt with,
    // so the player can still press again or decline. Both captured components sit inside this
    // window, as the button does.
    get.PersistentOnClick.AddListener(shop, [&shop, &videoState] {
        if (!videoState.TryPress()) {
            return;
        }
        // The purchase is started before the pop-up is reported as dealt with, the same order as
        // in the extra-coins window.
        shop.BuyPack();
        shop.DoneInteractWithPopUp();
    });
    auto& close = ui::CreateButton(card, {.Name = "SkinPackCloseButton",
                                          .Label = "No, thanks",
                                          .Color = c_idle,
                                          .LabelSize = 26,
                                          .CornerRadius = 24});
    ui::EnsureRect(close.GetGameObject()).Place({0.5f, 0}, {220, 60}, {0, 28});
    // Declining counts as dealing with the pop-up too, so the gift track is told here as well,
    // after the window is hidden.
    close.PersistentOnClick.AddListener(shop, [&shop, window] {
        window->SetActive(false);
        shop.DoneInteractWithPopUp();
    });
    window->SetActive(false);
    return shop;
}

}  // namespace

// Call it once while the menu is being built, with the menu's canvas root: the chooser and the
// shop's button go under that root, while the windows get a canvas of their own.
MenuOutfits BuildMenuOutfits(bl::Engine& engine, bl::GameObject& root) {
    // The catalogue, then the unlocker (which unlocks every flag before the chooser's first
    // refresh, so it comes first), then the chooser around the preview ball.
    // Unlocks of the old save format (and of unlock-all) join the lists before the catalogue
    // reads them.
    engine.CreateObject("ConertOldSaveSkinToNew").AddComponent<ConertOldSaveSkinToNew>().Convert();
    engine.CreateObject("SkinArray").AddComponent<SkinArray>();
    bl::GameObject& unlockerObject = engine.CreateObject("SkinUnlocker");
    // Shares the unlocker's object and is added first, so it is already there when SkinUnlocker
    // arrives.
    unlockerObject.AddComponent<AppMetricSkinTrack>();
    auto& unlocker = unlockerObject.AddComponent<SkinUnlocker>();
    PreviewBall* ball = nullptr;
    MenuSkinChoose& chooser = BuildChooser(engine, root, ball);
    // The same chooser serves here as the SkinContainer. The unlocker has neither it nor the ball
    // until these two lines, so nothing before them may rely on either.
    unlocker._skinSystem = bl::Handle<SkinContainer>(&chooser);
    unlocker.SetNode(ball);

    // The outfit windows, on a canvas above the menu's: the new-skin window, the shop and the
    // skin-pack pop-up (the gift track opens it).
    auto& skinCanvas = ui::CreateCanvas(engine, "SkinWindows", 12);
    bl::GameObject& windows = skinCanvas.GetGameObject();
    // Gives the unlocker the window to show for a new skin. The chooser is passed as the container
    // from which the window's ball takes its outfit.
    unlocker._skinTakeMenu = bl::Handle<bl::GameObject>(&BuildNewSkinWindow(windows, chooser));
    BuildShop(windows, root, chooser);
    SkinPackShop& packShop = BuildPackWindow(windows, unlocker, chooser);
    // The flag-offer pop-up of the gift rotation: every flag is unlocked at the menu's start, so
    // it has nothing to show and always declines.
    bl::GameObject& flagPanel = ui::CreateUiObject(windows, "FlagComplectPanel");
    auto& flagOffer = flagPanel.AddComponent<FlagComplectPanel>();
    flagPanel.SetActive(false);
    // BuildChooser has set the ball by now, so the dereference holds. The last two are pop-ups
    // that fit the list BuildMenuGifts takes for its rotation.
    return {unlocker, chooser, *ball, packShop, flagOffer};
}
