#include "darsova/i18n/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "darsova/i18n/translation.h"

namespace darsova::i18n {

namespace {

// One collator per thread (ICU's are not shared between threads for comparing), made again when
// the language changes.
struct Collation {
    QString language;
    std::unique_ptr<icu::Collator> collator;
};

icu::Collator* collator_for(const QString& lang) {
    thread_local Collation current;
    if (!current.collator || current.language != lang) {
        UErrorCode status = U_ZERO_ERROR;
        current.collator.reset(
            icu::Collator::createInstance(icu::Locale(lang == QLatin1String("ar") ? "ar" : "fr"), status));
        if (U_FAILURE(status)) current.collator.reset();
        current.language = lang;
    }
    return current.collator.get();
}

icu::UnicodeString unicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

}  // namespace

bool collates_before(const QString& a, const QString& b) {
    icu::Collator* c = collator_for(language());
    if (!c) return a < b;  // no collation data: the code order, as before
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c->compare(unicode(a), unicode(b), status);
    if (U_FAILURE(status)) return a < b;
    return r == UCOL_LESS;
}

}  // namespace darsova::i18n
