#pragma once
// What a page tells the frame around it, and what a changed setting tells the pages and the
// window that follow it. One object per AppContext, shared by every copy of the context: the
// window's pages, their tabs and their dialogs all speak through the window's.
//
// A page never reloads itself after a write: it says that it changed something (ctx.changed(this))
// and the frame reloads what is shown, once. In the main window (a ui::Frame) that is the page on
// show, and only when something was committed since its last read, so that the window's reload
// when it becomes active again and the announcement read the page once between them. A page, a tab
// or a dialog standing on its own (a person's file, a page shown by a test) is its own frame: the
// outermost page in its window is reloaded.
#include <QObject>
#include <functional>

class QWidget;

namespace darsova::ui::components {

// The stored settings that something on screen follows while it lives.
enum class Setting {
    // The transport switch and the staff presence: which navigation entries and tabs are shown.
    Features,
    // The interface language: the window is built again in the new one.
    Language,
};

class AppEvents : public QObject {
    Q_OBJECT
  public:
    AppEvents();

  signals:
    // `source` (a page, a tab, a dialog or something inside one) committed a write.
    void changed(QWidget* source);
    // A setting was saved.
    void setting_changed(darsova::ui::components::Setting which);
    // A backup was restored over the database: the window asks for a new sign-in.
    void data_restored();
};

struct AppContext;

// Reloads what is shown around source, once (see above). What AppEvents::changed does.
void reload_shown(QWidget* source);

// Has `receiver` run apply, inside guarded, each time the context announces `which`, while it lives.
void follow_setting(QWidget* receiver, const AppContext& ctx, Setting which, std::function<void()> apply);

}  // namespace darsova::ui::components
