#pragma once
// A widget's own name beside the theme's. The style sheet paints a widget by its object name
// ("Primary", "SectionTitle", "Info"), so several widgets of one page may share it; the one that
// tests, benchmarks or the screens' tour drive also carries a name of its own, in a dynamic
// property the style sheet never reads, and is found by either.
#include <QList>
#include <QObject>
#include <QString>

namespace darsova::ui::components {

// The dynamic property holding the own name.
inline constexpr const char* OWN_NAME = "own_name";

// `object` with its own name set beside its object name (which stays the theme's).
template <class T>
T* own_name(T* object, const char* name) {
    object->setProperty(OWN_NAME, QString::fromLatin1(name));
    return object;
}

// Whether `object` goes by `name`: its object name or its own name.
bool bears_name(const QObject& object, const QString& name);

// Every T under `parent`, at any depth, that goes by `name`.
template <class T>
QList<T*> children_named(const QObject& parent, const QString& name) {
    QList<T*> found;
    for (T* child : parent.template findChildren<T*>())
        if (bears_name(*child, name)) found << child;
    return found;
}

}  // namespace darsova::ui::components
