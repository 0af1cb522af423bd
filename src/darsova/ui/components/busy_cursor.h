#pragma once
// The wait cursor over work the user has to wait for (a long read, a document being written): set
// for the life of the object, restored on every way out, exceptions included.
//
//   { BusyCursor busy; rows = query(...); table->set_rows(rows); }
namespace darsova::ui::components {

class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace darsova::ui::components
