#pragma once
// The students a search finds (students::StudentSearch), compared here rather than in SQL: the
// students page and the registration wizard search at each Enter or keystroke, and SQL compared
// four LIKE patterns a student plus two for every linked parent, then sorted every match before
// keeping the first ones listed. The walk reads the students in name order from their covering
// index (ix_eleves_search) and stops at the last one listed; the parents' CIN and telephone are
// compared once per parent, not once per link. The rule is NameRule's (name_rule.h), the same as
// the parents' searches.
#include <cstdint>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/students/students.h"
#include "darsova/services/students/typed_walk.h"

namespace darsova::services::students {

// The same search typed letter by letter, going on from the search before where it may (see
// typed_walk.h): another text that does not hold the one before, a wildcard, another status,
// district or limit, or a commit to the database since the last search walks from the start.
class StudentWalk {
  public:
    // What list_students gives for the search.
    std::vector<ListedStudent> find(db::Session& s, const StudentSearch& search);

    // A listed student with the UTF-8 of the texts it was compared on.
    struct Held {
        ListedStudent student;
        QByteArray code, nom, prenom, telephone;
        bool has_telephone = false;
    };
    // A parent whose CIN or telephone holds the text, with its linked students.
    struct ParentHeld {
        std::optional<QByteArray> cin, telephone;
        std::vector<std::int64_t> students;
    };

  private:
    TypedWalk walk_;
    std::vector<Held> found_;
    std::vector<ParentHeld> parents_;
};

}  // namespace darsova::services::students
