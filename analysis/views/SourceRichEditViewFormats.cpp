// The source view's format commands: subscript and superscript, the font colour, and the font
// name and size boxes.

#include "analysis/views/SourceRichEditView.h"
#include "platform/richedit/FormatMasks.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/FormatNotify.h"

// Toggles the selection between position and normal. The CFM_SUBSCRIPT bit of the mask marks a
// selection whose vertical position is the same throughout, and the same bit carries superscript.
// For example, a selection that is all subscript goes back to Normal on OnSubscript, while a
// selection mixing normal and subscript text becomes subscript throughout.
void CSourceRichEditView::ToggleVerticalPosition(platform::VerticalPosition position) {
    std::uint32_t mask = 0;
    const platform::CharFormat current = m_pBuffer->getFormat(&mask);
    platform::CharFormat format;
    const bool uniform = (mask & platform::CFM_SUBSCRIPT) != 0;
    format.verticalPosition = uniform && current.verticalPosition == position
                                  ? platform::VerticalPosition::Normal
                                  : position;
    m_pBuffer->setFormat(format, platform::CFM_SUBSCRIPT);
}

void CSourceRichEditView::UpdateVerticalPosition(CCmdUI* cmdUI,
                                                 platform::VerticalPosition position) {
    std::uint32_t mask = 0;
    const platform::CharFormat current = m_pBuffer->getFormat(&mask);
    // Without the bit the selection mixes positions, so the command shows check state 2 rather
    // than on or off. The command stays enabled in every case.
    if ((mask & platform::CFM_SUBSCRIPT) == 0) {
        cmdUI->SetCheck(2);
    } else {
        cmdUI->SetCheck(current.verticalPosition == position ? 1 : 0);
    }
    cmdUI->Enable(true);
}

void CSourceRichEditView::OnSubscript() {
    ToggleVerticalPosition(platform::VerticalPosition::Subscript);
}

void CSourceRichEditView::OnSuperscript() {
    ToggleVerticalPosition(platform::VerticalPosition::Superscript);
}

void CSourceRichEditView::OnUpdateSubscript(CCmdUI* cmdUI) {
    UpdateVerticalPosition(cmdUI, platform::VerticalPosition::Subscript);
}

void CSourceRichEditView::OnUpdateSuperscript(CCmdUI* cmdUI) {
    UpdateVerticalPosition(cmdUI, platform::VerticalPosition::Superscript);
}

void CSourceRichEditView::ApplyFormat(const platform::CharFormat& format, std::uint32_t mask) {
    m_pBuffer->setFormat(format, mask);
}

void CSourceRichEditView::ApplyCharFormat(const NMCHARFORMAT& record) {
    platform::CharFormat format;
    std::uint32_t mask = 0;
    // A field counts only when its flag is set and its value is usable: a non-empty face, or a
    // height above zero. When neither counts, the mask stays 0 and no format is applied.
    if ((record.fields & NMCHARFORMAT::kFace) != 0 && !record.face.IsEmpty()) {
        format.face = ToQString(record.face).toStdU16String();
        mask |= platform::CFM_FACE;
    }
    if ((record.fields & NMCHARFORMAT::kSize) != 0 && record.heightTwips > 0) {
        format.height = record.heightTwips;
        mask |= platform::CFM_SIZE;
    }
    if (mask != 0) {
        ApplyFormat(format, mask);
    }
}

void CSourceRichEditView::GetCharFormat(const NMCHARFORMAT& record) const {
    std::uint32_t mask = 0;
    const platform::CharFormat format = m_pBuffer->getFormat(&mask);
    // The record is cleared first, so a flag left unset tells the boxes that the selection mixes
    // faces or sizes.
    record.fields = 0;
    record.face.Empty();
    record.heightTwips = 0;
    if ((mask & platform::CFM_FACE) != 0) {
        record.fields |= NMCHARFORMAT::kFace;
        record.face = FromQString(QString::fromStdU16String(format.face));
    }
    if ((mask & platform::CFM_SIZE) != 0) {
        record.fields |= NMCHARFORMAT::kSize;
        record.heightTwips = format.height;
    }
}

void CSourceRichEditView::OnFontColor() {
    const platform::CharFormat current = m_pBuffer->getFormat();
    COLORREF color = current.color;
    // The dialog opens on the current colour. Cancelling returns before any change, leaving the
    // text as it was.
    if (!UiServices::Current().ChooseColor(this, color)) {
        return;
    }
    platform::CharFormat format;
    // Turning automatic colour off makes the chosen colour show in place of the default.
    format.autoColor = false;
    format.color = color;
    m_pBuffer->setFormat(format, platform::CFM_COLOR);
}
