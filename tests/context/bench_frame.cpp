// Cost of the frame cycle: an empty frame, and a frame of 50 nested windows
// each holding a few registered rects.
#include <benchmark/benchmark.h>

#include <memory>

#include "vexil/vexil_context.h"

namespace {

std::unique_ptr<VexilContext> MakeContext() {
  // The display size and mouse position are fixed here because a frame reads them as input; every
  // run then measures the same layout with the cursor over the windows.
  std::unique_ptr<VexilContext> ctx(new VexilContext());
  ctx->io.displayWidth = 1280;
  ctx->io.displayHeight = 824;
  ctx->io.mousePos = HMM_Vec2(300, 200);
  return ctx;
}

void BM_EmptyFrame(benchmark::State& state) {
  auto ctx = MakeContext();
  for (auto _ : state) {
    Vexil::Begin(ctx.get());
    Vexil::End(ctx.get());
  }
}
BENCHMARK(BM_EmptyFrame);

void BM_FiftyNestedWindows(benchmark::State& state) {
  auto ctx = MakeContext();
  VexilContext* c = ctx.get();
  for (auto _ : state) {
    Vexil::Begin(c);
    // No window is ended inside this loop, so each one nests in the one before. Sizes shrink with
    // depth to keep fitting: the last, i = 49, is 220 x 65.
    for (int i = 0; i < 50; ++i) {
      Vexil::BeginWindow(c, (u32)(1000 + i), TB::Rect{2, 2, 1200.0f - 20 * i, 800.0f - 15 * i}, 0);
      for (int k = 0; k < 4; ++k) {
        TB::Rect r{0, 10.0f * k, 40, 8};
        Vexil::RegisterAndConvertRect(c, &r);
        benchmark::DoNotOptimize(Vexil::SetHot(c, r, Vexil::GetID(c, k), false, false));
      }
    }
    // Unwinds all fifty levels, which must be closed before End.
    for (int i = 0; i < 50; ++i) Vexil::EndWindow(c);
    Vexil::End(c);
  }
}
BENCHMARK(BM_FiftyNestedWindows);

}  // namespace

BENCHMARK_MAIN();
