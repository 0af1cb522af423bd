#pragma once
// A billing fixture whose tests print documents: the widgets' application for the fonts, a user
// allowed to see documents, and French again after each test (some switch to Arabic).
#include "darsova/i18n/translation.h"
#include "darsova/services/security/access_control.h"
#include "report_support.h"
#include "services/test_billing_fixture.h"

namespace darsova::testing {

class DocumentTest : public billing::MoneyTest {
  protected:
    void SetUp() override {
        ensure_gui();
        MoneyTest::SetUp();
        printer = actor_with({"documents.voir"});
    }
    void TearDown() override {
        i18n::set_language("fr");
        MoneyTest::TearDown();
    }
    services::Actor printer;
};

}  // namespace darsova::testing
