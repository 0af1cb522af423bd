#pragma once
// A page's widget found by its object name, or by its own name where its object name is the
// theme's (components/own_name.h), as the screen tests find it (the pages keep their widgets to
// themselves): a name the page does not carry stops the benchmark with an error that names it,
// instead of a null pointer.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

#include "darsova/ui/components/own_name.h"

namespace darsova::bench {

template <class T>
T* named_widget(const QObject& parent, const char* name) {
    const QString wanted = QString::fromLatin1(name);
    if (auto* found = parent.findChild<T*>(wanted)) return found;
    if (const auto owned = ui::components::children_named<T>(parent, wanted); !owned.isEmpty())
        return owned.front();
    throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named \"" + name +
                             "\" under " + parent.metaObject()->className());
}

}  // namespace darsova::bench
