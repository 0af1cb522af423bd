/*
 * Maps each list name to the function that reads its entries, in one table that serves both lookup
 * and listing. choice_loader and choice_names both go through loaders(), so a new row is at once
 * found and listed.
 */
#include "darsova/ui/modules/documents/document_choices.h"

#include <utility>
#include <vector>

#include "darsova/foundation/clock.h"

namespace darsova::ui::documents {

namespace {

namespace printing = services::documents;

struct NamedLoader {
    const char* name;
    ChoiceLoader load;
};

const std::vector<NamedLoader>& loaders() {
    // A loader is a bare function pointer, so the lambdas that adapt other signatures must capture
    // nothing. The month list asks for today's date inside its lambda, at each call, and so
    // follows the calendar while the program stays open.
    static const std::vector<NamedLoader> table{
        {"year", printing::years},
        {"level", printing::levels},
        {"subject", printing::subjects},
        {"group", printing::groups},
        {"district", printing::districts},
        {"teacher", printing::teachers},
        {"room", printing::rooms},
        {"student", printing::students},
        {"driver", printing::drivers},
        {"staff", [](db::Session& s) { return printing::staff(s); }},
        {"staff_type", [](db::Session&) { return printing::staff_types(); }},
        {"tgroup", printing::tgroups},
        {"trip", printing::trips},
        {"month", [](db::Session& s) { return printing::months(s, clock::today()); }},
        {"category", [](db::Session&) { return printing::due_categories(); }},
    };
    return table;
}

}  // namespace

ChoiceLoader choice_loader(const QString& source) {
    for (const auto& l : loaders())
        if (source == QLatin1String(l.name)) return l.load;
    return nullptr;
}

const std::vector<const char*>& choice_names() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const auto& l : loaders()) out.push_back(l.name);
        return out;
    }();
    return names;
}

}  // namespace darsova::ui::documents
