#pragma once
// How a screen lays out a line of an Arabic window, for tests that check the order values read in.
#include <gtest/gtest.h>
#include <unicode/ubidi.h>

#include <QString>

namespace darsova::testing {

// The text as a screen shows it from left to right, by the Unicode bidirectional algorithm in a
// right-to-left paragraph, without the direction marks.
inline QString visual_rtl(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                  UBIDI_RTL, nullptr, &status);
    QString out(text.size(), QChar());
    const int32_t n =
        ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                             UBIDI_REMOVE_BIDI_CONTROLS, &status);
    ubidi_close(bidi);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    out.truncate(U_SUCCESS(status) ? n : 0);
    return out;
}

}  // namespace darsova::testing
