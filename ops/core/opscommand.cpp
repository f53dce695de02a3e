/*
 * Turns the words of one ops command into a journal record or a printout, and returns the output,
 * the errors and an exit code to the caller. The first word picks a form from a table, and the
 * rest are sorted by that form into fixed arguments and options before anything reads them. The
 * verbs list and report then read the journal and print from it. The other verbs build a record,
 * pass it to fitAndAppend with the journal's path and the writer, and print the record as one line
 * once it has been written. A step that fails ends the command with a message, so nothing is
 * appended after a bad word.
 */
#include "ops/core/opscommand.h"

#include "ops/core/opsday.h"
#include "ops/core/routeops.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace navello {

namespace {

// A verb's words: its fixed arguments, then its options, each once.
struct Words {
    // In the order given, without the verb; their count equals the form's once wordsOf returns
    // with no problem.
    QStringList fixed;
    QHash<QString, QString> options;  // a flag's value is empty
    QString problem;                  // a usage error
};

// What a verb accepts: the exact number of fixed arguments, the options that take the next word as
// their value, and the flags that stand alone.
struct VerbForm {
    const char* verb;
    int fixed;
    QStringList valued, flags;
};

// The same option can mean different things: --from is a port for cancel and delay, a moment for
// notice and a day for report. A writing verb must be spelled as its OpsKind is in the journal,
// because recordOf looks the kind up by the verb.
const VerbForm kForms[] = {
    {"cancel", 2, {"--entry", "--from", "--reason", "--reason-en", "--cause"}, {}},
    {"delay", 3, {"--entry", "--from"}, {}},
    {"extra", 3, {"--like"}, {}},
    {"notice", 1, {"--text-en", "--ship", "--port", "--from", "--until"}, {}},
    {"withdraw", 1, {}, {}},
    {"list", 0, {"--date"}, {"--json"}},
    {"report", 0, {"--from", "--to"}, {"--csv"}},
};

// Sorts the words after the verb, stopping at the first problem. With "cancel S1 2026/12/21
// --entry S1D2 --reason fog", fixed becomes S1 and 2026/12/21, and options maps --entry to S1D2
// and --reason to fog. Options may stand before, between or after the fixed arguments.
Words wordsOf(const QStringList& words, const VerbForm& form) {
    Words w;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        // Only two dashes make an option, so a delay of "-5" stays a fixed argument and goes on as
        // a number.
        if (!word.startsWith(QLatin1String("--"))) {
            w.fixed.append(word);
            continue;
        }
        const bool valued = form.valued.contains(word);
        if (!valued && !form.flags.contains(word)) {
            w.problem =
                QStringLiteral("ops %1 takes no option %2").arg(QLatin1String(form.verb), word);
            return w;
        }
        // A repeat is an error, so neither value silently wins over the other.
        if (w.options.contains(word)) {
            w.problem = QStringLiteral("ops %1 takes %2 once").arg(QLatin1String(form.verb), word);
            return w;
        }
        if (valued && i + 1 >= words.size()) {
            w.problem = QStringLiteral("%1 wants a value after it").arg(word);
            return w;
        }
        // The increment steps over the value, so the loop doesn't take it for an argument. A value
        // may itself begin with two dashes.
        w.options.insert(word, valued ? words[++i] : QString());
    }
    // recordOf indexes the fixed arguments without checking, and relies on this count.
    if (w.fixed.size() != form.fixed) {
        w.problem = QStringLiteral("ops %1 takes other arguments").arg(QLatin1String(form.verb));
    }
    return w;
}

// A run that ends with one error and no output. The usage mark is set for a command of the wrong
// shape, not for a value that can't be read.
OpsCommandRun failed(OpsExit exit, const QString& why, bool usage = false) {
    OpsCommandRun run;
    run.exit = exit;
    run.errors.append(why);
    run.usage = usage;
    return run;
}

// Reads option values for recordOf and keeps only the first problem it meets, so the caller can
// ask for several values in a row and check once at the end. It holds references: the words and
// the context must outlive it.
class Verb {
public:
    Verb(const Words& words, const OpsCommandContext& context) : w_(words), c_(context) {}

    std::optional<QDate> date(const QString& option, const QString& text) {
        const auto day = parseDateText(text, c_.currentYear);
        if (!day && problem_.isEmpty()) {
            problem_ = QStringLiteral("%1 wants \"yyyy/mm/dd\", not \"%2\"").arg(option, text);
        }
        return day;
    }

    // A notice's time, to the minute.
    Instant moment(const QString& option) {
        const QString text = w_.options.value(option);
        const auto t = parseDateTimeText(text, c_.currentYear);
        if (!t && problem_.isEmpty()) {
            problem_ = QStringLiteral("%1 wants \"yyyy/mm/dd H:mm\", not \"%2\"").arg(option, text);
        }
        // Seconds are dropped: 9:30:45 is 34245 seconds into the day, 45 over the minute, and
        // becomes 9:30:00. The 0 for unreadable text never gets out in a record, since a problem
        // is set by then.
        return t ? *t - timeOfDay(*t) % 60 : 0;
    }

    // Checks only that the option was given; an empty value passes here.
    void want(const QString& option) {
        if (!w_.options.contains(option) && problem_.isEmpty()) {
            problem_ = QStringLiteral("%1 is wanted").arg(option);
        }
    }

    QString problem() const { return problem_; }

private:
    const Words& w_;
    const OpsCommandContext& c_;
    QString problem_;
};

// The record the words of a writing verb say, before the route has seen it.
std::optional<OpsRecord> recordOf(const QString& verb, const Words& w, const OpsCommandContext& c,
                                  QString& problem) {
    OpsRecord r;
    Verb v(w, c);
    const QHash<QString, QString>& o = w.options;
    // Dereferenced unchecked: the verb has matched the table, and list and report were dealt with
    // before this call.
    r.kind = *opsKindOf(verb);
    if (r.kind == OpsKind::Cancel || r.kind == OpsKind::Delay || r.kind == OpsKind::Extra) {
        r.ship = w.fixed[0];
        // A bad date leaves an invalid day here, and the problem kept in v stops the record at the
        // end. If a later argument fails with its own early return, that message is the one
        // reported.
        r.day = v.date(QStringLiteral("DATE"), w.fixed[1]).value_or(QDate());
        r.entry = o.value(r.kind == OpsKind::Extra ? QStringLiteral("--like")
                                                   : QStringLiteral("--entry"));
        // The form of extra has no --from, so the port stays empty for it.
        r.port = o.value(QStringLiteral("--from"));
    }
    switch (r.kind) {
        case OpsKind::Cancel: {
            v.want(QStringLiteral("--reason"));
            r.text = o.value(QStringLiteral("--reason"));
            r.textEn = o.value(QStringLiteral("--reason-en"));
            // Without --cause the record says other; a word that isn't a cause is refused, not
            // turned into other.
            const QString cause = o.value(QStringLiteral("--cause"), QStringLiteral("other"));
            const auto known = opsCauseOf(cause);
            if (!known) {
                problem = QStringLiteral("--cause is weather, mechanical or other, not \"%1\"")
                              .arg(cause);
                return std::nullopt;
            }
            r.cause = *known;
            break;
        }
        case OpsKind::Delay: {
            bool ok = false;
            const int minutes = w.fixed[2].toInt(&ok);
            if (!ok) {
                problem = QStringLiteral("MINUTES is a whole number of minutes, not \"%1\"")
                              .arg(w.fixed[2]);
                return std::nullopt;
            }
            // Out of range is for the record's check to refuse, as a record.
            r.minutes = minutes;
            break;
        }
        case OpsKind::Extra: {
            const auto t = parseTimeText(w.fixed[2]);
            // The time comes in seconds and is stored in minutes: 9:30 is 34200 and gives 570. A
            // time with odd seconds is refused here, whereas a notice's moment is cut to the
            // minute.
            if (!t || *t % 60 != 0) {
                problem =
                    QStringLiteral("the departure wants \"H:mm\", not \"%1\"").arg(w.fixed[2]);
                return std::nullopt;
            }
            r.minutes = *t / 60;
            break;
        }
        case OpsKind::Notice:
            r.text = w.fixed[0];
            r.textEn = o.value(QStringLiteral("--text-en"));
            r.ship = o.value(QStringLiteral("--ship"));
            r.port = o.value(QStringLiteral("--port"));
            if (!r.ship.isEmpty() && !r.port.isEmpty()) {
                problem = QStringLiteral("a notice is for --ship or --port, not both");
                return std::nullopt;
            }
            // Both wants come before the moments, so a missing option is reported as wanted and
            // not as badly written text.
            v.want(QStringLiteral("--from"));
            v.want(QStringLiteral("--until"));
            r.from = v.moment(QStringLiteral("--from"));
            r.until = v.moment(QStringLiteral("--until"));
            break;
        case OpsKind::Withdraw: {
            bool ok = false;
            r.target = w.fixed[0].toLongLong(&ok);
            // Ids start at 1. Whether the record exists and still stands is checked later, when
            // the journal is read under its lock.
            if (!ok || r.target < 1) {
                problem =
                    QStringLiteral("withdraw wants a record's id, not \"%1\"").arg(w.fixed[0]);
                return std::nullopt;
            }
            break;
        }
    }
    problem = v.problem();
    return problem.isEmpty() ? std::optional(r) : std::nullopt;
}

// Hours aren't padded and don't wrap at midnight: 570 gives 9:30, 605 gives 10:05 and 1500 gives
// 25:00.
QString hhmm(int minutes) {
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString shortMoment(Instant t) {
    return dateText(instantDate(t)) + QLatin1Char(' ') + hhmm(timeOfDay(t) / 60);
}

QString texts(const OpsRecord& r) {
    return r.textEn.isEmpty() ? r.text : r.text + QStringLiteral(" / ") + r.textEn;
}

// Prints the records in journal order, withdrawn ones included and marked. With --date it keeps
// those that concern the day, and the withdraws of those.
OpsCommandRun list(const Words& w, const OpsCommandContext& c, const JournalRead& journal) {
    std::optional<QDate> day;
    if (w.options.contains(QStringLiteral("--date"))) {
        day = parseDateText(w.options.value(QStringLiteral("--date")), c.currentYear);
        if (!day) {
            return failed(OpsExit::Unusable,
                          QStringLiteral("--date wants \"yyyy/mm/dd\", not \"%1\"")
                              .arg(w.options.value(QStringLiteral("--date"))));
        }
    }
    // Gathered in a pass of its own, because a withdraw comes after the record it voids, which
    // must already carry the mark when printed. A record can be withdrawn only once, so no entry
    // is overwritten.
    QHash<qint64, qint64> withdrawnBy;
    for (const OpsRecord& r : journal.records) {
        if (r.kind == OpsKind::Withdraw) {
            withdrawnBy.insert(r.target, r.id);
        }
    }
    QSet<qint64> listed;
    OpsCommandRun run;
    const bool json = w.options.contains(QStringLiteral("--json"));
    for (const OpsRecord& r : journal.records) {
        // A withdraw has no day, so it follows its target. If 4 is a cancellation on the chosen
        // day and 7 withdraws it, both are shown; on a day 4 doesn't concern, neither is. One pass
        // is enough since the target always comes first.
        const bool shown = r.kind == OpsKind::Withdraw ? !day || listed.contains(r.target)
                                                       : !day || recordConcernsDay(r, *day);
        if (!shown) {
            continue;
        }
        listed.insert(r.id);
        // 0 when nothing withdrew it, which can't be mistaken for an id.
        const qint64 by = withdrawnBy.value(r.id);
        if (json) {
            // Starts from the journal's own line, so the JSON output has the same fields as the
            // file, with withdrawn_by added only where it applies.
            QJsonObject o = QJsonDocument::fromJson(journalLine(r)).object();
            if (by) {
                o.insert(QStringLiteral("withdrawn_by"), double(by));
            }
            run.out += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        } else {
            run.out +=
                (recordLine(r) + (by ? QStringLiteral(" [withdrawn by %1]").arg(by) : QString()) +
                 QLatin1Char('\n'))
                    .toUtf8();
        }
    }
    return run;
}

// Both days are required, and --from is checked first, so it is the one named when both are
// missing.
OpsCommandRun report(const Words& w, const OpsCommandContext& c, const JournalRead& journal) {
    QDate from, to;
    for (const auto& [option, into] :
         {std::pair{QStringLiteral("--from"), &from}, std::pair{QStringLiteral("--to"), &to}}) {
        if (!w.options.contains(option)) {
            return failed(OpsExit::Unusable, QStringLiteral("%1 is wanted").arg(option), true);
        }
        const auto day = parseDateText(w.options.value(option), c.currentYear);
        if (!day) {
            return failed(OpsExit::Unusable, QStringLiteral("%1 wants \"yyyy/mm/dd\", not \"%2\"")
                                                 .arg(option, w.options.value(option)));
        }
        *into = *day;
    }
    // A report covers days an operator sends on: a year at most, from before to.
    if (to < from || from.daysTo(to) > 366) {
        return failed(OpsExit::Unusable,
                      QStringLiteral("--from and --to give a period of a day to a year, in order"));
    }
    // The records go in unfiltered, withdrawn ones and withdraws among them.
    const auto rows = dayReport(c.data, c.messages, journal.records, from, to);
    OpsCommandRun run;
    run.out = w.options.contains(QStringLiteral("--csv")) ? dayReportCsv(rows)
                                                          : dayReportText(rows).toUtf8();
    return run;
}

}  // namespace

// One line for a person to read: id, time written, writer, kind, then the details of that kind.
// Both list and the writing verbs print it.
QString recordLine(const OpsRecord& r) {
    QString what;
    switch (r.kind) {
        case OpsKind::Cancel:
            what = QStringLiteral("%1 %2 %3%4: %5 (%6)")
                       .arg(r.ship, dateText(r.day), r.entry,
                            r.port.isEmpty() ? QString() : QStringLiteral(" from ") + r.port,
                            texts(r), opsCauseName(r.cause));
            break;
        case OpsKind::Delay:
            what = QStringLiteral("%1 %2 %3%4: %5 min")
                       .arg(r.ship, dateText(r.day), r.entry,
                            r.port.isEmpty() ? QString() : QStringLiteral(" at ") + r.port)
                       .arg(r.minutes);
            break;
        case OpsKind::Extra:
            what = QStringLiteral("%1 %2 %3 like %4")
                       .arg(r.ship, dateText(r.day), hhmm(r.minutes), r.entry);
            break;
        case OpsKind::Notice:
            what = QStringLiteral("%1 %2 - %3: %4")
                       .arg(!r.ship.isEmpty()   ? QStringLiteral("ship ") + r.ship
                            : !r.port.isEmpty() ? QStringLiteral("port ") + r.port
                                                : QStringLiteral("line"),
                            shortMoment(r.from), shortMoment(r.until), texts(r));
            break;
        case OpsKind::Withdraw:
            what = QString::number(r.target);
            break;
    }
    // The id is filled in first and the four texts in one call, so a percent sign and digit inside
    // a notice or reason are not taken for a placeholder.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(r.id)
        .arg(writtenText(r), r.by, opsKindName(r.kind), what);
}

// Runs one command, with the verb as words[0]. The words are checked before the journal is
// touched.
OpsCommandRun runOpsCommand(const QStringList& words, const OpsCommandContext& c) {
    const VerbForm* form = nullptr;
    for (const VerbForm& f : kForms) {
        if (!words.isEmpty() && words[0] == QLatin1String(f.verb)) {
            form = &f;
        }
    }
    if (!form) {
        return failed(OpsExit::Unusable,
                      words.isEmpty() ? QStringLiteral("ops wants a verb")
                                      : QStringLiteral("ops has no verb %1").arg(words[0]),
                      true);
    }
    const Words w = wordsOf(words, *form);
    if (!w.problem.isEmpty()) {
        return failed(OpsExit::Unusable, w.problem, true);
    }
    const QString verb = words[0];
    if (verb == QLatin1String("list") || verb == QLatin1String("report")) {
        // A journal that doesn't exist yet reads as empty, so these verbs work before the first
        // record. One that is refused ends the command before the dates are looked at.
        const JournalRead journal = readJournal(c.journal);
        if (!journal.ok()) {
            return failed(OpsExit::Unusable, journal.error);
        }
        OpsCommandRun run =
            verb == QLatin1String("list") ? list(w, c, journal) : report(w, c, journal);
        if (!journal.warning.isEmpty()) {
            // A torn last line doesn't fail the command: the whole records are still printed and
            // the exit code is left alone, with the warning placed ahead of any other error.
            run.errors.prepend(journal.warning);
        }
        return run;
    }
    QString problem;
    auto record = recordOf(verb, w, c, problem);
    if (!record) {
        return failed(OpsExit::Unusable, problem);
    }
    const AppendResult appended = fitAndAppend(c.data, c.messages, c.journal, *record, c.writer);
    if (!appended.ok()) {
        using Failure = AppendResult::Failure;
        // The exit code tells a refused record from an unusable journal and from a failed write,
        // so a caller can tell them apart without reading the message.
        return failed(appended.failure == Failure::Record    ? OpsExit::Refused
                      : appended.failure == Failure::Journal ? OpsExit::Unusable
                                                             : OpsExit::NotWritten,
                      appended.error);
    }
    // The id is known only after the append. It and the writer's details are copied in so that the
    // printed line shows them.
    record->id = appended.id;
    record->by = c.writer.user;
    record->writtenUtc = c.writer.nowUtc;
    record->writtenOffset = c.writer.offset;
    OpsCommandRun run;
    run.out = (recordLine(*record) + QLatin1Char('\n')).toUtf8();
    return run;
}

}  // namespace navello
