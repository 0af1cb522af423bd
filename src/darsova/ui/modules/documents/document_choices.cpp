#include "darsova/ui/modules/documents/document_choices.h"

#include <utility>
#include <vector>

#include "darsova/foundation/clock.h"

namespace darsova::ui::documents {

namespace {

namespace pc = services::documents;

struct NamedLoader {
    const char* name;
    ChoiceLoader load;
};

const std::vector<NamedLoader>& loaders() {
    static const std::vector<NamedLoader> table{
        {"year", pc::years},
        {"level", pc::levels},
        {"subject", pc::subjects},
        {"group", pc::groups},
        {"district", pc::districts},
        {"teacher", pc::teachers},
        {"room", pc::rooms},
        {"student", pc::students},
        {"driver", pc::drivers},
        {"staff", [](db::Session& s) { return pc::staff(s); }},
        {"staff_type", [](db::Session&) { return pc::staff_types(); }},
        {"tgroup", pc::tgroups},
        {"trip", pc::trips},
        {"month", [](db::Session& s) { return pc::months(s, clock::today()); }},
        {"category", [](db::Session&) { return pc::due_categories(); }},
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
