// Throughput of turning a 1 MB search answer (dramas with their episodes) into entities, beside parsing the
// same bytes with QJsonDocument alone.
#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "JsonConvert.h"
#include "OrderedJson.h"
#include "SearchEntity.h"

namespace {

// The factor 1000 keeps ids apart as long as a drama has fewer than 1000 episodes: drama 3, number
// 12 gives videoId 3012. Episodes 1 to 10 are free, so number 12 is locked, written once as a
// boolean and once as the integer 1 inside priceInfo.
OrderedJson episode(int drama, int number) {
    const qint64 videoId = qint64(drama) * 1000 + number;
    return OrderedJson::object({
        {"videoId", videoId},
        {"videoKey", QStringLiteral("v%1x%2a8f3c2").arg(drama).arg(number)},
        {"sortId", number},
        {"isLock", number > 10},
        {"priceInfo",
         OrderedJson::object({{"price", 30}, {"priceUnit", 1}, {"isLock", number > 10 ? 1 : 0}})},
        {"actionInfo", OrderedJson::object({{"likeCount", 1200 + number},
                                            {"collectCount", 340},
                                            {"shareCount", 12},
                                            {"isLike", false},
                                            {"isCollect", number % 3 == 0}})},
        {"createTime", qint64(1700000000000) + number * 60000},
    });
}

// The fixed figures agree with episode(): 60 episodes less the 10 free ones leave 50 locked.
// chargeMode cycles with the id, so ids 1, 2 and 3 get 2, 3 and 1.
OrderedJson drama(int id) {
    OrderedJson videos = OrderedJson::array();
    for (int number = 1; number <= 60; ++number) videos.append(episode(id, number));
    return OrderedJson::object({
        {"dramaId", id},
        {"dramaKey", QStringLiteral("d%1k93be71").arg(id)},
        {"title", QStringLiteral("重生之我在豪门当千金 第%1部").arg(id)},
        {"details",
         QStringLiteral(
             "她本是豪门千金，却被人陷害流落街头。十年后她带着一身本领归来，步步为营，夺回属于自己的一切。")},
        {"tags", OrderedJson::array({"都市", "逆袭", "豪门"})},
        {"coverImg", QStringLiteral("https://pic.example.invalid/cover/%1.jpg").arg(id)},
        {"totalEp", 60},
        {"leaveLockEp", 50},
        {"chargeMode", 1 + id % 3},
        {"isCollect", id % 2 == 0},
        {"videos", std::move(videos)},
    });
}

// About 1 MB: a search page with as many dramas as fit.
QByteArray searchAnswer() {
    OrderedJson list = OrderedJson::array();
    QByteArray text;
    // The text is rebuilt on every fifth drama only, so the size tested here stays 0 until id 5
    // and the answer holds a multiple of five dramas. It ends at the first such text of at least
    // 1,000,000 bytes.
    for (int id = 1; text.size() < 1'000'000; ++id) {
        list.append(drama(id));
        if (id % 5 == 0) {
            text = OrderedJson::object({{"code", 0},
                                        {"msg", ""},
                                        {"data", OrderedJson::object({{"totalCount", 500}, {"list", list}})}})
                       .toJson();
        }
    }
    return text;
}

// Built on the first call and kept, so both benchmarks read identical bytes. They call this before
// their loops, which keeps the building out of the measured time.
const QByteArray& answer() {
    static const QByteArray text = searchAnswer();
    return text;
}

void BM_ParseOnly(benchmark::State& state) {
    const QByteArray& text = answer();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(text);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
}

void BM_ParseAndConvert(benchmark::State& state) {
    const QByteArray& text = answer();
    qsizetype dramas = 0;
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        // Parsing is timed here too, so the cost of conversion alone is the difference from
        // BM_ParseOnly.
        std::optional<SearchEntity> entity = JsonConvert::fromJsonAsT<SearchEntity>(document.object());
        // A missing entity, data or list gives -1, which shows in the "dramas" counter that the
        // conversion failed instead of looking merely fast.
        dramas = entity && entity->data && entity->data->list ? entity->data->list->size() : -1;
        benchmark::DoNotOptimize(entity);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["dramas"] = double(dramas);
    state.counters["bytes"] = double(text.size());
}

}  // namespace

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndConvert)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
