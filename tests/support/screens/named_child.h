#pragma once
// A page's widget found as the user's eye finds it, by its place under the page: its object name,
// or the own name of a widget whose object name is the theme's (components/own_name.h). A name the
// page does not carry (renamed, mistyped, or a widget of another type) fails the test with the
// name, the type asked for and where it was looked for, instead of a null pointer.
#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

#include "darsova/ui/components/own_name.h"

namespace darsova::testing {

// Thrown by child() for a widget not found; GoogleTest reports it as the test's failure.
class MissingChild : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The one `T` named `name` under `parent`, at any depth. A missing one, or a name two of them
// share (the test could be driving the wrong one), is recorded as a failure (so that it fails the
// test even where an event loop swallows the exception) and thrown.
template <class T>
T* child(const QObject& parent, const QString& name) {
    const auto found = ui::components::children_named<T>(parent, name);
    if (found.size() == 1) return found.front();
    std::string what = (found.isEmpty() ? "no " : std::to_string(found.size()) + " ") +
                       T::staticMetaObject.className() + " named \"" + name.toStdString() + "\" under " +
                       parent.metaObject()->className();
    if (!parent.objectName().isEmpty()) what += " \"" + parent.objectName().toStdString() + "\"";
    ADD_FAILURE() << what;
    throw MissingChild(what);
}

template <class T>
T* child(const QObject& parent, const char* name) {
    return child<T>(parent, QString::fromLatin1(name));
}

}  // namespace darsova::testing
