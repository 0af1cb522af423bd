#pragma once
// Import files written into a temporary folder, read and committed through the import service on
// the student records' test database.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "darsova/services/import/student_import.h"
#include "io/test_xlsx_builder.h"
#include "test_student_fixture.h"

namespace darsova::testing::students {

namespace imp = services::import;

class ImportTest : public RecordsTest {
  protected:
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QString csv(const QString& text, const QString& name = QStringLiteral("eleves.csv")) {
        return file(name, text.toUtf8());
    }
    QString workbook(const xlsx::Workbook& wb, const QString& name = QStringLiteral("eleves.xlsx")) {
        const QString path = dir_.filePath(name);
        wb.write(path);
        return path;
    }

    std::vector<imp::ImportRow> preview(const QString& path, const services::Actor* by = nullptr) {
        return read([&](db::Session& s) { return imp::read_students_file(s, path, by); });
    }
    imp::CommitResult commit(const std::vector<imp::ImportRow>& rows) {
        return write([&](db::Session& s) { return imp::commit_students(s, actor, rows); });
    }
    // The key of the whole-file refusal of reading path.
    QString refusal(const QString& path) {
        return business_error([&] { preview(path); }).key();
    }

    // A line's reasons, as shown: the fixed French texts, and the keys of the translated ones.
    static QStringList reasons(const imp::ImportRow& row) {
        QStringList out;
        for (const auto& e : row.errors) out << (e.text.isEmpty() ? e.key : e.text);
        return out;
    }

    QTemporaryDir dir_;
};

}  // namespace darsova::testing::students
