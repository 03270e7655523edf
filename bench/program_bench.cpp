// The whole program on the headless display: start-up of the program object
// until the start-up worker has listed the 775 episodes, and one search
// keystroke until its results are listed. Anchors in the same run: loading
// the catalog and filling a plain list with the same rows on the window
// thread, and a plain scan of the same 775 number-and-title texts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/catalog.h"
#include "app/entry/program.h"
#include "app/workers.h"
#include "browser/main_window.h"
#include "platform/display/display.h"
#include "platform/kernel/files.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/message_queue.h"
#include "platform/ui/form.h"
#include "support/temp_folder.h"

namespace {

using app::CatalogTable;
using ui::Kind;

// A home of temporary folders and the headless display, once per run.
void EnsureHome() {
    static verdel_test::TempFolder* home = [] {
        auto* folder = new verdel_test::TempFolder("verdel-bench");
        std::filesystem::create_directories(folder->Disk() / "docs");
        std::filesystem::create_directories(folder->Disk() / "tmp");
        folders::SetOverride(folders::KnownFolder::Documents, folder->Gbk("docs/"));
        folders::SetOverride(folders::KnownFolder::Temporary, folder->Gbk("tmp/"));
        folders::SetOverride(folders::KnownFolder::Program, folder->Gbk(""));
        display::Install(display::CreateHeadless(1366, 768));
        return folder;
    }();
    (void)home;
}

// Nothing listens on port 1 of the loopback: the beacon fails at once.
app::Configuration OfflineConfiguration() {
    app::Configuration config = app::DefaultConfiguration();
    config.BeaconHost = "127.0.0.1:1";
    config.NoteUrl = "http://127.0.0.1:1/note";
    return config;
}

void PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        ui::DoEvents();
        std::this_thread::yield();
    }
}

std::unique_ptr<app::Program> BootProgram() {
    auto program = std::make_unique<app::Program>(OfflineConfiguration());
    program->SetEnder([](int) {});
    program->Start();
    PumpUntil([&] {
        return program->MainWindow().超级列表框1.RowCount() == 775 && app::RunningWorkers() == 0;
    });
    return program;
}

void BM_ProgramStartUpTo775Rows(benchmark::State& state) {
    EnsureHome();
    for (auto _ : state) {
        std::unique_ptr<app::Program> program = BootProgram();
        state.PauseTiming();
        program.reset();
        ui::DoEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProgramStartUpTo775Rows)->Unit(benchmark::kMillisecond);

const ui::FormSpec kPlainListForm{
    "列表", 50, 50, 397, 630, {{Kind::ListView, "超级列表框1", "", 0, 25, 393, 324}}};

struct PlainListWindow : ui::Form {
    PlainListWindow() : Form(kPlainListForm) {
        for (int column = 0; column < 8; ++column) {
            列表.AddColumn("", column == 1 ? 60 : column == 2 ? 312 : 0);
        }
    }
    ui::ListView& 列表 = Get<ui::ListView>("超级列表框1");
};

// The anchor: the catalog loaded and its 775 rows put into a plain list.
void BM_AnchorCatalogIntoPlainList(benchmark::State& state) {
    EnsureHome();
    const CatalogTable columns[] = {CatalogTable::MandarinTitles,  CatalogTable::MandarinSohuIds,
                                    CatalogTable::MandarinLetvIds, CatalogTable::MandarinIqiyiIds,
                                    CatalogTable::CoverUrls,       CatalogTable::ScrubPreviewIds};
    for (auto _ : state) {
        app::Catalog catalog;
        catalog.LoadBuiltInTables();
        PlainListWindow window;
        window.Load();
        for (int n = 1; n <= 775; ++n) {
            const int row = window.列表.AppendRow();
            window.列表.SetCell(row, 1, std::to_string(n));
            for (int c = 0; c < 6; ++c) {
                window.列表.SetCell(row, c + 2, catalog.ValueAt(columns[c], n));
            }
        }
        ui::DoEvents();
    }
}
BENCHMARK(BM_AnchorCatalogIntoPlainList)->Unit(benchmark::kMillisecond);

// One keystroke in the search box: the text changes (alternating between two
// queries, so every search finds its own rows) until the worker has listed
// the results.
void BM_SearchKeystrokeToResults(benchmark::State& state) {
    EnsureHome();
    std::unique_ptr<app::Program> program = BootProgram();
    browser::MainWindow& main = program->MainWindow();
    main.编辑框1.Focus();
    ui::DoEvents();
    const char* queries[] = {"12", "13"};
    int turn = 0;
    for (auto _ : state) {
        main.编辑框1.SetText(queries[turn++ % 2]);
        PumpUntil([] { return app::RunningWorkers() == 0; });
        ui::DoEvents();
    }
    benchmark::DoNotOptimize(main.超级列表框2.RowCount());
}
BENCHMARK(BM_SearchKeystrokeToResults)->Unit(benchmark::kMicrosecond);

// The anchor: the same texts scanned for the same queries in a plain loop.
void BM_AnchorPlainScan(benchmark::State& state) {
    app::Catalog catalog;
    catalog.LoadBuiltInTables();
    std::vector<std::string> texts;
    for (int n = 1; n <= 775; ++n) {
        texts.push_back(std::to_string(n) + catalog.ValueAt(CatalogTable::MandarinTitles, n));
    }
    const char* queries[] = {"12", "13"};
    int turn = 0;
    for (auto _ : state) {
        const std::string query = queries[turn++ % 2];
        std::vector<int> found;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].find(query) != std::string::npos) {
                found.push_back(int(i));
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AnchorPlainScan)->Unit(benchmark::kMicrosecond);

}  // namespace
