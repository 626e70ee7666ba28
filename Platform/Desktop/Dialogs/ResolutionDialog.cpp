/*
 * Lets the user pick a resolution, a quality and key bindings, and reports how the dialog was
 * left. RunResolutionDialog starts the toolkit, builds a ResolutionDialog, runs it until it is
 * hidden and then reads the result from its widgets. The graphics choices are only returned, while
 * the input page passes each new binding on at once through the content's functions. The content
 * must therefore stay alive while the dialog runs.
 */
#include "Platform/Desktop/Dialogs/ResolutionDialog.h"

#include "Platform/Desktop/Dialogs/InputTable.h"
#include "Platform/Desktop/Dialogs/Toolkit.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Strings.h"

#include "Platform/Desktop/X11.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>
#include <SDL.h>

namespace Vorna {
namespace {

using Outcome = ResolutionDialogResult::Outcome;

constexpr PixelSize kBannerSize = {436, 163};
constexpr int kFrameWidth = 2;
// 436 + 2 * 2 = 440; with the margins the window is 464 wide.
constexpr int kContentWidth = kBannerSize.width + 2 * kFrameWidth;
constexpr int kTabsTop = 2 * kDialogMargin + kBannerSize.height + 2 * kFrameWidth;
constexpr int kPageTop = kTabsTop + kControlHeight;
constexpr int kPageHeight = 190;
constexpr int kButtonsTop = kPageTop + kPageHeight + kDialogMargin;

/// Null when the file is missing or damaged. What does not fit is cut off at the right and the bottom.
std::unique_ptr<Fl_Image> LoadBanner(const std::string& path)
{
    using Surface = Owned<SDL_Surface, SDL_FreeSurface>;
    const Surface stored(SDL_LoadBMP(ToSystemPath(path).c_str()));
    // The image below takes three bytes per pixel, whatever depth the file has. A failed load
    // skips the conversion, so both failures end in null.
    const Surface rgb(stored ? SDL_ConvertSurfaceFormat(stored.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr);
    if (!rgb)
        return nullptr;
    // The view borrows the surface's pixels. It needs the pitch because rows may be padded, and
    // because a cropped row is shorter than the stored one.
    Fl_RGB_Image view(static_cast<const uchar*>(rgb->pixels), std::min(rgb->w, kBannerSize.width),
                      std::min(rgb->h, kBannerSize.height), 3, rgb->pitch);
    // The copy has pixels of its own, as the surface is freed on return.
    return std::unique_ptr<Fl_Image>(view.copy());
}

// With three entries size() is 4, so 0 to 2 are accepted; -1 or an index past the end leaves the
// list as it is.
void Select(Fl_Choice& list, int32_t index)
{
    // A list's size counts its end mark.
    if (index >= 0 && index < list.size() - 1)
        list.value(index);
}

/// Widgets belong to the group in which they are made.
class ResolutionDialog : public Fl_Double_Window {
public:
    explicit ResolutionDialog(const ResolutionDialogContent& content)
        : Fl_Double_Window(kContentWidth + 2 * kDialogMargin, kButtonsTop + kControlHeight + kDialogMargin),
          m_Banner(LoadBanner(content.bannerPath))
    {
        copy_label((content.productName + " Configuration").c_str());
        AddButtons();
        AddBanner();
        // Groups made from here to tabs->end() become pages. The buttons and the banner come
        // earlier and so lie in the window itself.
        auto* tabs = new Fl_Tabs(kDialogMargin, kTabsTop, kContentWidth, kControlHeight + kPageHeight);
        AddGraphicsPage(content);
        AddInputPage(content);
        tabs->end();
        end();
    }

    ResolutionDialogResult GetResult() const
    {
        return {m_Outcome, {m_Resolutions->value(), m_Qualities->value(), m_Windowed->value() != 0}};
    }

private:
    void AddButtons()
    {
        constexpr int kQuitLeft = kDialogMargin + kContentWidth - kButtonWidth;
        constexpr int kPlayLeft = kQuitLeft - kDialogMargin - kButtonWidth;
        auto* play = new Fl_Return_Button(kPlayLeft, kButtonsTop, kButtonWidth, kControlHeight, "Play!");
        // The outcome is set before hide, which ends the loop in RunDialog. The cast holds because
        // the button lies directly in this dialog.
        play->callback([](Fl_Widget* button) {
            static_cast<ResolutionDialog*>(button->window())->m_Outcome = Outcome::Play;
            button->window()->hide();
        });
        auto* quit = new Fl_Button(kQuitLeft, kButtonsTop, kButtonWidth, kControlHeight, "Quit");
        quit->callback([](Fl_Widget* button) { button->window()->hide(); });
    }

    void AddBanner()
    {
        auto* frame = new Fl_Box(FL_ENGRAVED_FRAME, kDialogMargin, kDialogMargin, kContentWidth,
                                 kBannerSize.height + 2 * kFrameWidth, nullptr);
        // The box does not own the image, so m_Banner keeps it alive. With a null banner just the
        // frame is drawn.
        frame->image(m_Banner.get());
    }

    void AddGraphicsPage(const ResolutionDialogContent& content)
    {
        constexpr int kListLeft = 150, kListWidth = 180, kFirstRow = kPageTop + 48, kSecondRow = kFirstRow + 52;
        auto* page = new Fl_Group(kDialogMargin, kPageTop, kContentWidth, kPageHeight, "Graphics");

        m_Resolutions = new Fl_Choice(kListLeft, kFirstRow, kListWidth, kControlHeight, "Screen resolution");
        // GetResult returns the position in this list, so the order must match the content's. 1080
        // by 1920 is marked as rotated, a square size is not.
        for (const auto [width, height] : content.resolutions)
            m_Resolutions->add(FormatString("%i x %i%s", width, height, width < height ? " (rotated)" : "").c_str());
        Select(*m_Resolutions, content.initialChoice.resolution);

        m_Windowed =
            new Fl_Check_Button(kListLeft + kListWidth + kDialogMargin, kFirstRow, 100, kControlHeight, "Windowed");
        m_Windowed->value(content.initialChoice.windowed);

        m_Qualities = new Fl_Choice(kListLeft, kSecondRow, kListWidth, kControlHeight, "Graphics quality");
        for (const std::string& name : content.qualityNames)
            m_Qualities->add(name.c_str());
        Select(*m_Qualities, content.initialChoice.quality);
        page->end();
    }

    void AddInputPage(const ResolutionDialogContent& content)
    {
        constexpr int kInset = 8, kLeft = kDialogMargin + kInset, kWidth = kContentWidth - 2 * kInset;
        constexpr int kTableHeight = kPageHeight - kInset - kControlHeight;
        auto* page = new Fl_Group(kDialogMargin, kPageTop, kContentWidth, kPageHeight, "Input");
        new InputTable(kLeft, kPageTop + kInset, kWidth, kTableHeight, content);
        new Fl_Box(kLeft, kPageTop + kInset + kTableHeight, kWidth, kControlHeight,
                   "Double-click an entry to change it");
        page->end();
        // Leaves "Graphics" as the page on show at the start.
        page->hide();
    }

    std::unique_ptr<Fl_Image> m_Banner;
    Fl_Choice* m_Resolutions = nullptr;
    Fl_Choice* m_Qualities = nullptr;
    Fl_Check_Button* m_Windowed = nullptr;
    // Only "Play!" changes this, so closing the window by other means counts as quitting.
    Outcome m_Outcome = Outcome::Quit;
};

} // namespace

ResolutionDialogResult RunResolutionDialog(const ResolutionDialogContent& content)
{
    if (!StartToolkit())
        return {Outcome::NoDisplay};
    ResolutionDialog dialog(content);
    RunDialog(dialog);
    // The window is hidden by now, but its widgets last until the function ends and can still be
    // read.
    return dialog.GetResult();
}

bool IsModifierKeyHeld()
{
    // The connection is the function's own, so StartToolkit is not needed. Without a display the
    // answer is false and the pointer is not queried.
    const XConnection connection = OpenXConnection();
    return connection && QueryPointer({connection.get(), DefaultRootWindow(connection.get())}).modifiers &
                             (ShiftMask | ControlMask | Mod1Mask);
}

} // namespace Vorna
