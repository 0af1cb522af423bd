#pragma once
// What a search typed letter by letter keeps from one keystroke to the next. A row that a text
// finds is found by every part of that text, so a text that holds the one searched just before (a
// letter typed) finds its rows among those already found and, when that walk stopped at its limit,
// in the rows after where it stopped: the rows the shorter text turned down are not read again.
// This decides when a search may go on so; the rows themselves are the search's own.
//
// It may not after any commit to the database (SQLite's data_version, which changes whatever
// connection or process wrote), nor with another scope (filters, limit), nor when either text holds
// a LIKE wildcard ("%", "_"), whose parts do not narrow alike. A walk from the start in a session
// whose transaction had already begun is never gone on from: its rows may be older than the
// version read after them.
#include <QString>
#include <optional>

#include "darsova/database/engine.h"

namespace darsova::services::students {

class TypedWalk {
  public:
    // Whether the search of `stripped` (white space around it removed) within `scope` may go on
    // from the one before. Call done() once its walk has ended; a walk that throws leaves the
    // search as it was before.
    bool goes_on(db::Session& s, const QString& stripped, const QString& scope);
    // The walk of the search asked for last has ended; whether it stopped at its limit (rows may
    // lie beyond the last one found).
    void done(bool stopped);
    // Whether the last walk done stopped at its limit.
    bool stopped() const { return stopped_; }
    // Whether the database is as the search before read it (no commit since, as goes_on last found):
    // what a search keeps of the database besides its rows is good as long as this holds.
    bool unchanged() const { return unchanged_; }

  private:
    struct Kept {
        QString text, scope;
        std::optional<long long> version;  // none: nothing to go on from
    };
    Kept kept_, asked_;
    bool stopped_ = false;
    bool unchanged_ = false;
};

}  // namespace darsova::services::students
