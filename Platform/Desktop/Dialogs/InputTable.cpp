/*
 * Shows the controls with their bindings and starts a capture when a binding is double-clicked.
 * Refresh fetches the rows into m_Rows, draw_cell paints from them when the toolkit asks, and
 * handle passes a double click on to Rebind, which reports the new input through the content's
 * functions and refreshes. Those functions get the row's index, so m_Rows must keep the order that
 * listInputRows gave. The content is held by reference and has to outlive the table.
 */
#include "Platform/Desktop/Dialogs/InputTable.h"

#include "Platform/Desktop/Dialogs/InputCapture.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace Vorna {
namespace {

struct Column {
    const char* title;
    std::string InputRow::* text;
    std::optional<BindingColumn> binding;
};

// The position here is the table's column number. "Control" has no binding, so a double click on
// it does nothing.
constexpr Column kColumns[] = {{"Control", &InputRow::control},
                               {"Primary", &InputRow::primary, BindingColumn::Primary},
                               {"Secondary", &InputRow::secondary, BindingColumn::Secondary}};
constexpr int kColumnCount = std::size(kColumns);
constexpr int kRowHeight = 20;
constexpr int kScrollBarRoom = 20;
constexpr int kTextInset = 5;

void DrawCell(const char* text, Fl_Boxtype box, Fl_Color color, const PixelArea& cell)
{
    const auto [left, top] = cell.origin;
    const auto [width, height] = cell.size;
    fl_push_clip(left, top, width, height);
    fl_draw_box(box, left, top, width, height, color);
    fl_color(fl_contrast(FL_FOREGROUND_COLOR, color));
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    fl_draw(text, left + kTextInset, top, width, height, FL_ALIGN_LEFT, nullptr, /*draw_symbols=*/0);
    fl_pop_clip();
}

} // namespace

InputTable::InputTable(int left, int top, int width, int height, const ResolutionDialogContent& content)
    : Fl_Table_Row(left, top, width, height), m_Content(content)
{
    // A table is a group, and without this the widgets made next would land inside it.
    end();
    type(SELECT_SINGLE);
    color(FL_BACKGROUND2_COLOR);
    cols(kColumnCount);
    col_header(1);
    col_header_height(kRowHeight);
    // A width of 424 gives (424 - 20) / 3 = 134 for each column, with the rest left for the
    // vertical scroll bar.
    col_width_all((width - kScrollBarRoom) / kColumnCount);
    Refresh();
}

void InputTable::Refresh()
{
    if (m_Content.listInputRows)
        m_Rows = m_Content.listInputRows();
    rows(static_cast<int>(m_Rows.size()));
    row_height_all(kRowHeight);
    redraw();
}

void InputTable::draw_cell(TableContext context, int row, int column, int left, int top, int width, int height)
{
    const PixelArea cell = {{left, top}, {width, height}};
    if (context == CONTEXT_COL_HEADER) {
        DrawCell(kColumns[column].title, FL_THIN_UP_BOX, FL_BACKGROUND_COLOR, cell);
    } else if (context == CONTEXT_CELL) {
        const Fl_Color background = row_selected(row) ? FL_SELECTION_COLOR : FL_BACKGROUND2_COLOR;
        DrawCell((m_Rows[row].*kColumns[column].text).c_str(), FL_FLAT_BOX, background, cell);
    }
}

int InputTable::handle(int event)
{
    const int handled = Fl_Table_Row::handle(event);
    // The click count is 0 for a single click and 1 for a double one, so only the release of a
    // repeated click goes on.
    if (event != FL_RELEASE || Fl::event_button() != FL_LEFT_MOUSE || Fl::event_clicks() == 0)
        return handled;

    int row = 0, column = 0;
    ResizeFlag nearEdge;
    if (cursor2rowcol(row, column, nearEdge) == CONTEXT_CELL && kColumns[column].binding) {
        // The next click begins a new pair.
        Fl::event_is_click(0);
        Rebind(row, *kColumns[column].binding);
    }
    return handled;
}

void InputTable::Rebind(size_t row, BindingColumn column)
{
    // The reference is good until Refresh replaces m_Rows, so that call has to come last.
    const InputRow& entry = m_Rows[row];
    if (!entry.isJoystickAxis) {
        if (const std::optional<KeyCode> key = CaptureKey(entry.control))
            m_Content.bindKey(row, column, *key);
    } else if (column == BindingColumn::Primary) {
        if (const std::optional<JoystickAxisID> axis = CaptureJoystickAxis(entry.control))
            m_Content.bindJoystickAxis(row, *axis);
    }
    Refresh();
}

} // namespace Vorna
