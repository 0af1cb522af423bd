#pragma once
// A page's widget found by its object name, as the screen tests find it (the pages keep their
// widgets to themselves): a name the page does not carry stops the benchmark with an error that
// names it, instead of a null pointer.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace darsova::bench {

template <class T>
T* named_widget(const QObject& parent, const char* name) {
    if (auto* found = parent.findChild<T*>(QString::fromLatin1(name))) return found;
    throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named \"" + name +
                             "\" under " + parent.metaObject()->className());
}

}  // namespace darsova::bench
