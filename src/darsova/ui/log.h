#pragma once
// The program's own logging category, "darsova". The application's log file receives Qt's message
// output, so a failure logged here lands in darsova.log with that logger name; tests capture the
// lines with qInstallMessageHandler.
#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace darsova::ui {

Q_DECLARE_LOGGING_CATEGORY(lcDarsova)

// The technical detail logged after a failure's text: the exception's type, the SQLite codes of a
// database failure, then the chain of nested causes, one per line.
QString failure_detail(const std::exception& e);

}  // namespace darsova::ui
