#pragma once
// The parents a typed text finds: the one comparison of every search of parents (the parents page,
// the cash desk's payer search), made here rather than in SQL. Every keystroke of the payer search
// runs over the active parents: five LIKE comparisons and five folds a row in SQL cost far more
// than reading the row from its covering index, while LikeNeedle compares the usual stored text
// byte by byte. A column holds the text when `column LIKE '%text%'` says so (letter case aside,
// "%" and "_" typed staying wildcards, see like_needle.h).
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/services/students/typed_walk.h"

namespace darsova::services::students {

// What a list of parents shows of each parent found, and the CIN the search compared.
struct ParentFound {
    std::int64_t id = 0;
    QString code, nom, prenom;
    std::optional<QString> telephone, cin;
    std::optional<QString> profession;  // read with the rest, for the parents list
};

// The active parents whose family name, given name, telephone, CIN or code holds `text` (white
// space around it aside), or, for a text of several words, whose family or given name holds each
// word; every active parent for a blank text. By family name, given name, then identifier (namesakes
// in the order they were saved), at most `limit` (all for a negative limit).
std::vector<ParentFound> parents_holding(db::Session& s, const QString& text, int limit);

// The same search typed letter by letter, going on from the search before where it may (see
// typed_walk.h): any other text, a wildcard, another limit, or a commit to the database since the
// last search walks from the start.
class ParentSearch {
  public:
    std::vector<ParentFound> find(db::Session& s, const QString& text, int limit);

  private:
    TypedWalk walk_;
    std::vector<ParentFound> found_;  // by the last walk done
};

}  // namespace darsova::services::students
