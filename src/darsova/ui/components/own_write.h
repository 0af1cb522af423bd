#pragma once
// What a tab needs to read again only the part that its own write changed when the frame reloads
// it after that write (a score entry: the scores of the one evaluation written, not the year's
// evaluations around them). It keeps the database's version at the tab's last read and, after the
// tab's own write of a part, the version that write left when it was the only commit since that
// read (db::on_sole_commit). Any other commit, the tab's own dialogs' included, makes the next
// reload read the whole tab.
#include <cstdint>
#include <memory>
#include <optional>

namespace darsova::db {
class Session;
}

namespace darsova::ui::components {

class OwnWrite {
  public:
    OwnWrite();

    // First thing in every reload of the tab: the part written by the tab's own write when that
    // write is the only commit since the tab's last read, so that reading that part alone shows
    // what reading everything would; none when the whole tab must be read. Forgets the write.
    std::optional<std::int64_t> reading();
    // A part of the whole read failed: the next reload reads the whole tab.
    void read_failed();
    // Inside the write session of the tab's own write of `part`, after its statements.
    void writing(db::Session& s, std::int64_t part);

  private:
    struct State {
        std::optional<long long> read_at;  // the version the tab was last read at
        std::optional<std::int64_t> part;  // written since, alone
        std::optional<long long> written_at;
    };
    std::shared_ptr<State> state_;  // shared with a commit's handler
};

}  // namespace darsova::ui::components
