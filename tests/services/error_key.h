#pragma once
// The key (and parameters) of the business error a call raises, for tests of services that need
// no database.
#include <QString>

#include "darsova/foundation/errors.h"

namespace darsova::testing {

// The key of the business error fn raises, or "" when it raises none; its parameters in `params`.
template <class Fn>
QString error_key(Fn&& fn, i18n::Params* params = nullptr) {
    try {
        fn();
    } catch (const BusinessError& e) {
        if (params) *params = e.params();
        return e.key();
    }
    return {};
}

}  // namespace darsova::testing
