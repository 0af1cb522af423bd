#pragma once
// The students a search finds (students::StudentSearch), compared here rather than in SQL: the
// students page and the registration wizard search at each Enter or keystroke, and SQL compared
// four LIKE patterns a student plus two for every linked parent, then sorted every match before
// keeping the first ones listed. The walk reads the students in name order from their covering
// index (ix_eleves_search) and stops at the last one listed; the parents' CIN and telephone are
// compared in memory, once per parent, from one read of every parent kept until the next commit.
// The rule is NameRule's (name_rule.h), the same as
// the parents' searches.
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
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
    // students::main_parent_cins of these students, in the session of the find just before: the
    // CINs already read since the last commit are not read again.
    std::map<std::int64_t, QString> reference_cins(db::Session& s,
                                                   const std::vector<std::int64_t>& eleve_ids);

    // A listed student with the UTF-8 of the texts it was compared on.
    struct Held {
        ListedStudent student;
        QByteArray code, nom, prenom, telephone;
        bool has_telephone = false;
    };
    // A parent's CIN and telephone, with its linked students.
    struct ParentHeld {
        std::optional<QByteArray> cin, telephone;
        std::vector<std::int64_t> students;
    };

  private:
    TypedWalk walk_;
    std::vector<Held> found_;
    // Kept while the database is unchanged (TypedWalk::unchanged): every parent, read once for
    // every text, and the reference CINs read so far (none for a student without a parent).
    std::optional<std::vector<ParentHeld>> parents_;
    std::unordered_map<std::int64_t, std::optional<QString>> cins_;
};

}  // namespace darsova::services::students
