#pragma once
// A fresh data folder per test, with the real migrations and the real seed applied (copied from a
// template database that they built once for the test binary).
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "darsova/database/engine.h"

namespace darsova::testing {

// Points DARSOVA_DATA_DIR at a new temporary folder for its lifetime.
class TempDataDir {
  public:
    TempDataDir();
    ~TempDataDir();
    QString path() const { return dir_.path(); }
    QString db_path() const;
    QString url() const;

  private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool had_previous_;
};

// Fixture: a bootstrapped database (schema, reference data, curriculum) in a fresh folder.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs fn in a write (or read) session of the process-wide engine.
    template <class Fn>
    auto write(Fn&& fn) {
        return db::session_scope(db::Write, std::forward<Fn>(fn));
    }
    template <class Fn>
    auto read(Fn&& fn) {
        return db::session_scope(db::Read, std::forward<Fn>(fn));
    }
    std::unique_ptr<TempDataDir> data_;
    bool with_curriculum_ = true;
};

// Fixture of the engine's own tests: a bare engine (no migrations) on a fresh file holding one
// table t(v INTEGER NOT NULL UNIQUE).
class BareEngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TempDataDir> data_;
};

}  // namespace darsova::testing
