#pragma once
// Windows keep their widgets private: tests find them by object name, as a
// user finds a control by what it shows. Header only, so that the support
// library itself need not link Qt.

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

// The descendant of `owner` named `name`, of type T; a test failure and
// nullptr when there is none.
template <class T>
T* Child(const QObject& owner, const char* name) {
  T* child = dynamic_cast<T*>(owner.findChild<QObject*>(QString::fromLatin1(name)));
  EXPECT_NE(child, nullptr) << "no " << name;
  return child;
}

}  // namespace qv::test
