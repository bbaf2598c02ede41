/*
 * Converts between code page 936 CStrings and QStrings through the platform text codec. It offers
 * plain conversions both ways and a checked one that reports the characters lost. A nearest one,
 * for display only, builds on the checked one character by character.
 */
#include "platform/ui/text/WidgetText.h"

#include "platform/base/text/PlainTextCodec.h"

#include <string>

#include <QList>

namespace {

// A view over the QString's own UTF-16 storage; it is valid only while text lives and stays
// unchanged.
std::u16string_view Utf16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

} // namespace

QString ToQString(const CString& text) {
    const std::u16string utf16 = platform::DecodeText(text.view(), platform::TextEncoding::Cp936);
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size()));
}

CString FromQString(const QString& text) {
    return CString(platform::EncodeText(Utf16View(text), platform::TextEncoding::Cp936));
}

bool FromQStringChecked(const QString& text, CString& out, QString* unmappable) {
    std::u32string missing;
    // missing may hold the same character more than once; the loop below keeps the first of each.
    out = CString(platform::EncodeCp936Checked(Utf16View(text), missing));
    // Cleared even when everything maps, so it never keeps the list from an earlier call.
    if (unmappable != nullptr) {
        unmappable->clear();
        for (const char32_t c : missing) {
            const QString character = QString::fromUcs4(&c, 1);
            if (!unmappable->contains(character)) {
                unmappable->append(character);
            }
        }
    }
    return missing.empty();
}

CString FromQStringNearest(const QString& text) {
    CString out;
    if (FromQStringChecked(text, out)) {
        return out;
    }
    // Composed first: a letter and its combining mark may be one character the code page holds.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString mapped;
    for (const char32_t c : composed.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        // Each code point is tried on its own. out serves only as scratch here; the result is
        // built from mapped.
        if (FromQStringChecked(character, out)) {
            mapped += character;
            continue;
        }
        QString nearest;
        // For "ï" the decomposition is "i" plus a combining diaeresis; dropping the mark leaves
        // "i", which the code page holds.
        for (const QChar part : character.normalized(QString::NormalizationForm_KD)) {
            if (!part.isMark()) {
                nearest += part;
            }
        }
        // An empty remainder (a character made only of marks) or one that still does not fit
        // becomes U+25A1.
        mapped +=
            !nearest.isEmpty() && FromQStringChecked(nearest, out) ? nearest : QString(u'\u25A1');
    }
    return FromQString(mapped);
}
