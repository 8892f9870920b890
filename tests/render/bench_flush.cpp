// FlushBuffer on a recorded frame of a few thousand commands, as the editor
// draws them: rects, outlines, lines, ellipses, scissors and text.
#include <benchmark/benchmark.h>
#include <string.h>

#include <vector>

#include "resources/binary_data.h"
#include "vexil/vexil_graphics_buffer.h"
#include "vexil/vexil_renderer_backend.h"

namespace {

// Times only the flush of a frame that is recorded once beforehand. The renderer gets a backend
// object but no graphics API, so the result is CPU work, and the font is built before timing
// starts.
void BM_FlushRecordedFrame(benchmark::State& state) {
  Vexil::Renderer renderer;
  Vexil::RendererCreateBackend(&renderer);
  renderer.initialised = true;
  renderer.backend->displayScale = 1.0f;
  Vexil::UserFont font{};
  Vexil::UserFontConfig request;
  request.font = &font;
  request.size = 15.0f;
  request.data = binary_data::MontserratRegular_ttf;
  request.dataSize = binary_data::MontserratRegular_ttfSize;
  renderer.SetNewFonts(&request, 1);
  renderer.fontStack.Push(&font);
  Vexil::RendererBuildPendingFonts(&renderer);

  Vexil::GraphicsBuffer buffer;
  buffer.renderer = &renderer;
  buffer.recording = true;
  const int commands = (int)state.range(0);
  // Runs until enough commands are recorded, whatever number each call adds.
  for (int i = 0; buffer.count < commands; i++) {
    // A grid of 40 columns and 30 rows: i = 45 lands at x = 100, y = 14 and draws an ellipse, as
    // 45 % 6 is 3.
    const float x = (float)(i % 40) * 20.0f, y = (float)(i / 40 % 30) * 14.0f;
    renderer.colour = Vexil::Colour{(unsigned char)i, 80, 160, 255};
    switch (i % 6) {
      case 0: buffer.FillRect(TB::Rect{x, y, 18, 12}, (float)(i % 3)); break;
      case 1: buffer.StrokeRect(TB::Rect{x, y, 18, 12}); break;
      case 2: buffer.StrokeLine(x, y, x + 18, y + 12); break;
      case 3: buffer.FillEllipse(TB::Rect{x, y, 10, 10}); break;
      case 4: buffer.PushScissor(TB::Rect{x, y, 200, 100}); break;
      default: buffer.DrawText(TB::Rect{x, y, 100, 14}, "C3 Major 7", 0); break;
    }
  }
  // Copied so that each pass can start from identical bytes.
  const std::vector<unsigned char> frame(buffer.data, buffer.data + buffer.used);
  const int count = buffer.count;

  for (auto _ : state) {
    Vexil::RendererBeginDrawList(&renderer);
    memcpy(buffer.data, frame.data(), frame.size());  // the recorded frame again
    // Size and count are restored with the bytes, so each flush walks the full frame.
    buffer.used = (int)frame.size();
    buffer.count = count;
    renderer.FlushBuffer(&buffer);
    // Keeps the compiler from dropping vertices nobody reads.
    benchmark::DoNotOptimize(renderer.backend->VtxBuffer.Data);
  }
  // Counts commands as items, which makes runs of 1000 and 4000 comparable per command.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FlushRecordedFrame)->Arg(1000)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
