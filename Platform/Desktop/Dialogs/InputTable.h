#pragma once

#include "Platform/Desktop/Dialogs/ResolutionDialog.h"

#include <FL/Fl_Table_Row.H>

namespace Vorna {

/// The resolution dialog's list of controls. A double click on a binding changes it.
class InputTable : public Fl_Table_Row {
public:
    InputTable(int left, int top, int width, int height, const ResolutionDialogContent& content);

private:
    void draw_cell(TableContext context, int row, int column, int left, int top, int width, int height) override;
    int handle(int event) override;

    void Refresh();
    void Rebind(size_t row, BindingColumn column);

    const ResolutionDialogContent& m_Content;
    std::vector<InputRow> m_Rows;
};

} // namespace Vorna
