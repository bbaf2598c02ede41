#pragma once

#include "platform/ui/widgets/ComboBox.h"

class CLookAndFeel;

// The look-up program's source list: a drop-down list whose items show the command image of
// their kind by item data (5001 up to 1999, 5002 up to 2999, 5003 above), 18 pixels high, the
// text from x + 20 in the default bold font; the selected item's image blended 50 %.
class CImageCombo : public CComboBox {
    Q_OBJECT

public:
    CImageCombo(const CLookAndFeel& lookAndFeel, QWidget* parent = nullptr);

    // The command image of an item's data.
    static unsigned CommandImageOf(unsigned itemData);
    // The window of the drop-down list.
    QWidget* DropDownWindow() const;
    const CLookAndFeel& LookAndFeel() const { return m_look; }

private:
    const CLookAndFeel& m_look;
};
