// Runs of row operations held in an implicit treap and applied in one pass.
#include "editor/core/rowrun.h"

#include "editor/core/gridlayouts.h"
#include "state/messagetable.h"

#include <cstdint>
#include <random>
#include <vector>

namespace navello {
namespace {

// A code's number far from the 64-bit limits: a run of steps never reaches them.
constexpr qint64 kSafeCode = qint64(1) << 62;

// The table's rows in their order as an implicit treap: each node a row,
// either a record of the table as the run found it or one the run inserted.
// Every insert and delete moves the code numbers of the rows after it by one:
// that is a pending count of steps and their sum on a subtree.
class RowTree {
public:
    explicit RowTree(int count) {
        nodes_.reserve(size_t(count) + 64);
        // Built in one pass, as a Cartesian tree over random priorities.
        std::vector<int> spine;
        for (int source = 1; source <= count; ++source) {
            const int n = make(source);
            int last = -1;
            while (!spine.empty() &&
                   nodes_[size_t(spine.back())].priority < nodes_[size_t(n)].priority) {
                last = spine.back();
                spine.pop_back();
            }
            nodes_[size_t(n)].left = last;
            if (!spine.empty()) {
                nodes_[size_t(spine.back())].right = n;
            }
            spine.push_back(n);
        }
        root_ = spine.empty() ? -1 : spine.front();
        sizeAll();
    }

    // A new row at position at (1-based) whose record is made there: the rows
    // from at on step one on.
    void insert(int at, int fresh) {
        auto [before, after] = split(root_, at - 1);
        step(after, 1);
        root_ = merge(merge(before, make(-fresh - 1)), after);
    }

    // The row at position at dropped: the rows after it step one back.
    void remove(int at) {
        auto [before, rest] = split(root_, at - 1);
        auto [dropped, after] = split(rest, 1);
        (void)dropped;
        step(after, -1);
        root_ = merge(before, after);
    }

    struct Row {
        int source;  // the record's number when the run began; -(k + 1) for the k-th new one
        int steps;   // how many times its code moved
        qint64 by;   // and by how much in all
    };
    // The rows in order, every pending step taken down to its row.
    std::vector<Row> rows() {
        std::vector<Row> out;
        out.reserve(size_t(size(root_)));
        std::vector<int> stack;
        int n = root_;
        while (n >= 0 || !stack.empty()) {
            while (n >= 0) {
                push(n);
                stack.push_back(n);
                n = nodes_[size_t(n)].left;
            }
            n = stack.back();
            stack.pop_back();
            const Node& node = nodes_[size_t(n)];
            out.push_back({node.source, node.steps, node.by});
            n = node.right;
        }
        return out;
    }

private:
    struct Node {
        int left = -1, right = -1, size = 1;
        std::uint32_t priority = 0;
        int source = 0;
        int steps = 0;  // taken by this row
        qint64 by = 0;
        int pendingSteps = 0;  // for the whole subtree, this row included
        qint64 pendingBy = 0;
    };

    int make(int source) {
        Node n;
        n.priority = random_();
        n.source = source;
        nodes_.push_back(n);
        return int(nodes_.size()) - 1;
    }
    int size(int n) const { return n < 0 ? 0 : nodes_[size_t(n)].size; }
    void resize(int n) {
        Node& x = nodes_[size_t(n)];
        x.size = 1 + size(x.left) + size(x.right);
    }
    void sizeAll() {
        // Children before parents: a post-order walk without recursion.
        std::vector<std::pair<int, bool>> stack;
        if (root_ >= 0) {
            stack.push_back({root_, false});
        }
        while (!stack.empty()) {
            auto [n, childrenDone] = stack.back();
            stack.pop_back();
            if (childrenDone) {
                resize(n);
                continue;
            }
            stack.push_back({n, true});
            for (const int child : {nodes_[size_t(n)].left, nodes_[size_t(n)].right}) {
                if (child >= 0) {
                    stack.push_back({child, false});
                }
            }
        }
    }
    void step(int n, int by) {
        if (n >= 0) {
            nodes_[size_t(n)].pendingSteps += 1;
            nodes_[size_t(n)].pendingBy += by;
        }
    }
    void push(int n) {
        Node& x = nodes_[size_t(n)];
        if (x.pendingSteps == 0) {
            return;
        }
        x.steps += x.pendingSteps;
        x.by += x.pendingBy;
        for (const int child : {x.left, x.right}) {
            if (child >= 0) {
                nodes_[size_t(child)].pendingSteps += x.pendingSteps;
                nodes_[size_t(child)].pendingBy += x.pendingBy;
            }
        }
        x.pendingSteps = 0;
        x.pendingBy = 0;
    }
    // The first k rows, and the rest.
    std::pair<int, int> split(int n, int k) {
        if (n < 0) {
            return {-1, -1};
        }
        push(n);
        Node& x = nodes_[size_t(n)];
        if (size(x.left) >= k) {
            auto [a, b] = split(x.left, k);
            nodes_[size_t(n)].left = b;
            resize(n);
            return {a, n};
        }
        auto [a, b] = split(x.right, k - size(x.left) - 1);
        nodes_[size_t(n)].right = a;
        resize(n);
        return {n, b};
    }
    int merge(int a, int b) {
        if (a < 0 || b < 0) {
            return a < 0 ? b : a;
        }
        if (nodes_[size_t(a)].priority > nodes_[size_t(b)].priority) {
            push(a);
            nodes_[size_t(a)].right = merge(nodes_[size_t(a)].right, b);
            resize(a);
            return a;
        }
        push(b);
        nodes_[size_t(b)].left = merge(a, nodes_[size_t(b)].left);
        resize(b);
        return b;
    }

    std::vector<Node> nodes_;
    int root_ = -1;
    std::minstd_rand random_{20261221u};
};

// A code moved as the operations one by one would have moved it: a code
// that was moved at all is written again from its number.
void moveCode(QString& code, int steps, qint64 by) {
    if (steps == 0 || code.size() < 2) {
        return;
    }
    bool ok = false;
    const qint64 n = code.mid(1).toLongLong(&ok);
    if (ok) {
        code = code.left(1) + QString::number(n + by);
    }
}

template <class Record>
bool codesAreSafe(const QVector<Record>& records, int count) {
    if constexpr (requires { records[0].code; }) {
        for (int i = 1; i <= count && i < records.size(); ++i) {
            bool ok = false;
            const qint64 n = records[i].code.mid(1).toLongLong(&ok);
            if (ok && (n > kSafeCode || n < -kSafeCode)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

struct RowRun::Table {
    virtual ~Table() = default;
    virtual void finish() = 0;
    RowTree tree;
    int count;
    std::vector<int> freshAt;  // where each new record was made
    explicit Table(int n) : tree(n), count(n) {}
};

namespace {

template <class Record>
struct TableOf : RowRun::Table {
    QVector<Record>& records;
    int& counted;
    QChar letter;
    TableOf(QVector<Record>& r, int& c, QChar l) : Table(c), records(r), counted(c), letter(l) {}

    void finish() override {
        const std::vector<RowTree::Row> rows = tree.rows();
        // Every record the run began with is there to move, as the row
        // operations one by one would have made sure.
        records.resize(counted + 1);
        QVector<Record> out(count + 1);
        out[0] = records.value(0);
        for (size_t p = 0; p < rows.size(); ++p) {
            const RowTree::Row& row = rows[p];
            Record r = row.source > 0
                           ? std::move(records[row.source])
                           : newRecordAt<Record>(letter, freshAt[size_t(-row.source - 1)]);
            if constexpr (requires { r.code; }) {
                moveCode(r.code, row.steps, row.by);
            }
            out[qsizetype(p) + 1] = std::move(r);
        }
        records = std::move(out);
        counted = count;
    }
};

}  // namespace

bool RowRun::holds(const EditorState& s, const RouteData& d) {
    switch (tableKind(s.currentTable)) {
        case TableKind::Route:
            return true;
        case TableKind::Ports:
            return codesAreSafe(d.port, d.MAX_PORT);
        case TableKind::Locations:
            return codesAreSafe(d.location, d.MAX_LOCATE);
        case TableKind::Seaways:
            return codesAreSafe(d.seaway, d.MAX_SEAWAY);
        case TableKind::Sightseeing:
            return codesAreSafe(d.sightseeingPoint, d.MAX_SIGHTSEEING);
        default:
            return false;
    }
}

RowRun::RowRun(EditorState& state, RouteData& d) : state_(state), data_(d) {
    switch (tableKind(state.currentTable)) {
        case TableKind::Route:
            table_ = std::make_unique<TableOf<RoutePoint>>(d.routePoint, d.MAX_ROUTE, QChar());
            break;
        case TableKind::Ports:
            table_ = std::make_unique<TableOf<Port>>(d.port, d.MAX_PORT, QLatin1Char('P'));
            break;
        case TableKind::Locations:
            table_ =
                std::make_unique<TableOf<Location>>(d.location, d.MAX_LOCATE, QLatin1Char('L'));
            break;
        case TableKind::Seaways:
            table_ = std::make_unique<TableOf<Seaway>>(d.seaway, d.MAX_SEAWAY, QLatin1Char('W'));
            break;
        case TableKind::Sightseeing:
            table_ = std::make_unique<TableOf<SightseeingPoint>>(
                d.sightseeingPoint, d.MAX_SIGHTSEEING, QLatin1Char('G'));
            break;
        default:
            break;
    }
}

RowRun::~RowRun() = default;

RowResult RowRun::insert(int row) {
    const int at = insertPosition(false, row, table_->count);
    table_->freshAt.push_back(at);
    table_->tree.insert(at, int(table_->freshAt.size()) - 1);
    ++table_->count;
    return {true, 0, false, {}};
}

RowResult RowRun::append() {
    const int at = table_->count + 1;
    table_->freshAt.push_back(at);
    table_->tree.insert(at, int(table_->freshAt.size()) - 1);
    ++table_->count;
    return {true, 0, false, {}};
}

RowResult RowRun::remove(int row) {
    if (table_->count <= 1) {
        return {false, msg::kLastRecordStays, false, {}};
    }
    if (row < 1 || row > table_->count) {
        return {};
    }
    // The route lists follow the route points' deletes as DeleteRow has them
    // follow, and are written once when the run finishes.
    if (tableKind(state_.currentTable) == TableKind::Route) {
        if (!lists_) {
            lists_ = std::make_unique<RouteListNumbers>(data_);
        }
        if (const QString key = lists_->namedBy(row); !key.isEmpty()) {
            return {false, 0, false, routePointInUseText(row, key)};
        }
        lists_->dropped(row, table_->count);
    }
    table_->tree.remove(row);
    --table_->count;
    return {true, 0, false, {}};
}

void RowRun::finish() {
    if (!table_) {
        return;
    }
    table_->finish();
    table_.reset();
    if (lists_) {
        lists_->rewrite(data_);
        lists_.reset();
    }
    if (tableKind(state_.currentTable) == TableKind::Route) {
        refreshPointNames(state_, data_);
    }
}

}  // namespace navello
