#pragma once
// What the main window expects of a page of the navigation. A page is a QWidget built with the
// window's AppContext as its one argument. When it also derives from Page, the window reloads it
// through refresh(): each time it is chosen in the navigation, each time the window becomes
// active again after a write to the database unless auto_refresh() is false (a page holding input
// in progress, which a reload would erase), and when the page says that it changed something
// (AppContext::changed). A widget that does not derive from Page is never reloaded.
//
// Pages whose tabs follow the centre's feature switches listen to the context's setting_changed
// themselves (app_events.h): the window knows none of their classes.

namespace darsova::ui {

class Page {
  public:
    virtual ~Page() = default;
    // Reloads what the page shows from the database.
    virtual void refresh() = 0;
    virtual bool auto_refresh() const { return true; }
    // Asked before another page or the sign-out takes its place: a page holding input not saved
    // yet asks whether to save it. False keeps the page on show (a save that was refused).
    virtual bool may_leave() { return true; }
};

// What holds the pages (the main window): a page on show changed something, reload it once.
class Frame {
  public:
    virtual ~Frame() = default;
    // Reloads the page on show unless it was read after the last write committed.
    virtual void reload_shown() = 0;
};

}  // namespace darsova::ui
