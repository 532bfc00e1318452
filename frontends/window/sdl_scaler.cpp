// The scaler: the screen's attribute numbers, through the colour registers,
// scaled into a surface, crisp or smooth, over runs of screen pixels; the
// layout of the image in the surface and the blend tables it takes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "frontends/window/window.h"

namespace frontends::window {

namespace {

// Smooth scaling samples a picture first enlarged by the whole factor
// `prescale` (each screen pixel a sharp block), linearly: only the image
// pixels on a block's edge blend two screen pixels.
Sample SmoothSample(int d, int image, int source, int prescale) {
  const double u = (d + 0.5) * source * prescale / image - 0.5;
  const double block = std::floor(u);
  const auto toSource = [&](double b) {
    return std::clamp(static_cast<int>(std::floor(b / prescale)), 0, source - 1);
  };
  Sample sample{toSource(block), toSource(block + 1), 0};
  if (sample.first != sample.second) sample.weight = static_cast<int>(std::lround((u - block) * 256));
  if (sample.weight == 256) sample.first = sample.second;
  if (sample.weight == 0 || sample.weight == 256) sample = Sample{sample.first, sample.first, 0};
  return sample;
}

void MakeSamples(int image, int source, Scaling scaling, std::vector<int>& nearest,
                 std::vector<Sample>& samples, std::vector<int>& first, std::vector<int>& last) {
  const int prescale = std::max(1, (image + source - 1) / source);
  nearest.resize(image);
  samples.resize(image);
  for (int d = 0; d < image; ++d) {
    nearest[d] = d * source / image;
    samples[d] = scaling == Scaling::Smooth ? SmoothSample(d, image, source, prescale)
                                            : Sample{nearest[d], nearest[d], 0};
  }
  // first[s]: the first image pixel sampling s or later; last[s]: the last
  // sampling s or earlier. Samples only grow with d.
  first.resize(source);
  last.resize(source);
  int d = 0;
  for (int s = 0; s < source; ++s) {
    while (d < image && samples[d].second < s) ++d;
    first[s] = d;
  }
  d = image - 1;
  for (int s = source - 1; s >= 0; --s) {
    while (d >= 0 && samples[d].first > s) --d;
    last[s] = d;
  }
}

// Each distinct weight of a column or row sample gets a table of blends
// (UpdateColours); per image column and row, where its table starts.
void MakeMixes(Layout& layout) {
  std::vector<int> tableOfWeight(257, -1);
  layout.mixWeights.clear();
  const auto tableStart = [&](int weight) {
    if (tableOfWeight[weight] < 0) {
      tableOfWeight[weight] = static_cast<int>(layout.mixWeights.size());
      layout.mixWeights.push_back(weight);
    }
    return tableOfWeight[weight] * 256;
  };
  tableStart(0);
  layout.columnMix.resize(layout.columnSample.size());
  for (size_t d = 0; d < layout.columnSample.size(); ++d) layout.columnMix[d] = tableStart(layout.columnSample[d].weight);
  layout.rowMix.resize(layout.rowSample.size());
  for (size_t r = 0; r < layout.rowSample.size(); ++r) layout.rowMix[r] = tableStart(layout.rowSample[r].weight);
  layout.columnPick.resize(layout.columnSample.size());
  for (size_t d = 0; d < layout.columnSample.size(); ++d)
    layout.columnPick[d] =
        static_cast<uint32_t>(layout.columnSample[d].first) | static_cast<uint32_t>(layout.columnMix[d]) << 16;
}

// Whether image pixel d takes screen pixel d / zoom alone, every one.
bool IsWholeZoom(const std::vector<Sample>& samples, int zoom) {
  if (zoom < 1 || samples.size() % static_cast<size_t>(zoom) != 0) return false;
  for (size_t d = 0; d < samples.size(); ++d) {
    const int s = static_cast<int>(d) / zoom;
    if (samples[d] != Sample{s, s, 0}) return false;
  }
  return true;
}


uint32_t PackedLevels(const Rgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// Levels packed as 0x00RRGGBB. p and q mixed, weight/256 of q, each channel
// rounded: red and blue side by side in one product, green in another.
uint32_t MixLevels(uint32_t p, uint32_t q, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((p & 0xFF00FF) * keep + (q & 0xFF00FF) * weight + 0x800080) >> 8) & 0xFF00FF;
  const uint32_t green = (((p & 0xFF00) * keep + (q & 0xFF00) * weight + 0x8000) >> 8) & 0xFF00;
  return redBlue | green;
}

// How packed levels become the surface's pixel values: as they are (with
// alpha above), shifted into place where the surface has four bytes a
// pixel and 8-bit channels, else mapped by SDL.
enum class LevelsAs { Packed, Shifted, Mapped };

LevelsAs LevelsFor(const SDL_PixelFormat* format) {
  if (format->BytesPerPixel != 4) return LevelsAs::Mapped;
  if (format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 && format->Bmask == 0xFF) return LevelsAs::Packed;
  if (format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0) return LevelsAs::Shifted;
  return LevelsAs::Mapped;
}

// The line's packed levels over the runs as the surface's pixel values.
void LevelsToPixels(const SDL_PixelFormat* format, Runs runs, uint32_t* line) {
  const uint32_t alpha = format->Amask;
  switch (LevelsFor(format)) {
    case LevelsAs::Packed:
      if (alpha == 0) return;
      for (const auto [c1, c2] : runs)
        for (int d = c1; d <= c2; ++d) line[d] |= alpha;
      return;
    case LevelsAs::Shifted: {
      const int rs = format->Rshift, gs = format->Gshift, bs = format->Bshift;
      for (const auto [c1, c2] : runs) {
        for (int d = c1; d <= c2; ++d) {
          const uint32_t v = line[d];
          line[d] = (v >> 16) << rs | ((v >> 8) & 0xFF) << gs | (v & 0xFF) << bs | alpha;
        }
      }
      return;
    }
    case LevelsAs::Mapped:
      for (const auto [c1, c2] : runs) {
        for (int d = c1; d <= c2; ++d) {
          const uint32_t v = line[d];
          line[d] = SDL_MapRGB(format, v >> 16, (v >> 8) & 0xFF, v & 0xFF);
        }
      }
      return;
  }
}

// Crisp scaling samples no blend: each image pixel is one screen pixel's
// colour.
void CrispLine(const Sample& row, Runs runs, uint32_t* line) {
  const uint8_t* source = machine.video.pixels[row.first];
  const int* columns = state.scaler.layout.sourceColumn.data();
  for (const auto [c1, c2] : runs)
    for (int d = c1; d <= c2; ++d) line[d] = state.scaler.colours[source[columns[d]] & 15];
}

// Smooth scaling, image row r: across, two neighbouring pixels of a
// screen row blended by the column's table; down, by the row's table
// where the column takes one pixel, else the two rows' blends mixed where
// they differ.
void SmoothLine(const SDL_PixelFormat* format, int r, Runs runs, uint32_t* line) {
  const Sample& row = state.scaler.layout.rowSample[r];
  const uint8_t* upper = machine.video.pixels[row.first];
  const uint8_t* lower = machine.video.pixels[row.second];
  const Sample* columns = state.scaler.layout.columnSample.data();
  const int* columnMix = state.scaler.layout.columnMix.data();
  const uint32_t* tables = state.scaler.mixTables.data();
  const auto across = [&](const uint8_t* source, int d) {
    return tables[columnMix[d] + (source[columns[d].first] & 15) * 16 + (source[columns[d].second] & 15)];
  };
  const auto weight = static_cast<uint32_t>(row.weight);
  const uint32_t* down = tables + state.scaler.layout.rowMix[r];
  for (const auto [c1, c2] : runs) {
    if (weight == 0) {
      for (int d = c1; d <= c2; ++d) line[d] = across(upper, d);
      continue;
    }
    for (int d = c1; d <= c2; ++d) {
      const Sample& column = columns[d];
      if (column.weight == 0) {
        line[d] = down[(upper[column.first] & 15) * 16 + (lower[column.first] & 15)];
        continue;
      }
      const uint32_t above = across(upper, d), below = across(lower, d);
      line[d] = above == below ? above : MixLevels(above, below, weight);
    }
  }
  LevelsToPixels(format, runs, line);
}

void CopyPixels(uint32_t* to, const uint32_t* from, int count) {
  if (count > 32) {
    std::memcpy(to, from, static_cast<size_t>(count) * 4);
    return;
  }
  for (int i = 0; i < count; ++i) to[i] = from[i];
}

void StoreLine(SDL_Surface* surface, int row, Runs runs, const uint32_t* line) {
  const int bytesPerPixel = surface->format->BytesPerPixel;
  for (const auto [c1, c2] : runs) {
    uint8_t* p = SurfacePixel(surface, c1, row);
    if (bytesPerPixel == 4) {
      CopyPixels(reinterpret_cast<uint32_t*>(p), line + c1, c2 - c1 + 1);
      continue;
    }
    for (int d = c1; d <= c2; ++d, p += bytesPerPixel) StorePixel(p, bytesPerPixel, line[d]);
  }
}

// Image row `from` over the runs into image row `to`.
void CopyRuns(SDL_Surface* surface, int from, int to, Runs runs) {
  const auto bytesPerPixel = static_cast<size_t>(surface->format->BytesPerPixel);
  for (const auto [c1, c2] : runs)
    std::memcpy(SurfacePixel(surface, c1, to), SurfacePixel(surface, c1, from), (c2 - c1 + 1) * bytesPerPixel);
}

// Runs gathered in order and apart, from the first: each next one starts
// at or after the last one's start and is joined to it where they touch.
// Without a branch on the runs, which come in no order a processor could
// guess.
class RunsGathered {
 public:
  RunsGathered(Run* runs, const Run& first) : runs_(runs), last_(first) {}
  void Take(const Run& next) {
    const bool joins = next.first <= last_.last + 1;
    runs_[count_] = last_;
    count_ += !joins;
    last_.first = joins ? last_.first : next.first;
    last_.last = joins ? std::max(last_.last, next.last) : next.last;
  }
  size_t Done() {
    runs_[count_] = last_;
    return count_ + 1;
  }

 private:
  Run* runs_;
  Run last_;
  size_t count_ = 0;
};

// Per screen row of the row runs, the image columns whose samples take
// part of its runs, runs that touch joined, and runs of the row closer
// than BlendJoinGap taken as one.
void MapRowRuns() {
  std::vector<Run>& image = state.scaler.imageRowRuns;
  image.resize(state.scaler.screenRuns.size());
  size_t count = 0;
  for (int y = state.scaler.runsTop; y <= state.scaler.runsBottom; ++y) {
    state.scaler.imageRowRunsStart[y] = static_cast<int>(count);
    std::optional<RunsGathered> row;
    int end = -BlendJoinGap - 2;  // of the screen run before
    for (auto [x1, x2] : RowRuns(y)) {
      x1 = x1 - end - 1 <= BlendJoinGap ? end + 1 : x1;
      end = x2;
      const Run next{FirstColumn(x1), LastColumn(x2)};
      if (next.first > next.last) continue;  // no image column samples them
      if (row) {
        row->Take(next);
      } else {
        row.emplace(image.data() + count, next);
      }
    }
    if (row) count += row->Done();
  }
  state.scaler.imageRowRunsStart[state.scaler.runsBottom + 1] = static_cast<int>(count);
  state.scaler.pairRow[0] = state.scaler.pairRow[1] = -2;
}

// Screen row y's runs as image columns (MapRowRuns).
Runs ImageRowRuns(int y) {
  if (y < state.scaler.runsTop || y > state.scaler.runsBottom) return {};
  const int start = state.scaler.imageRowRunsStart[y];
  return Runs(state.scaler.imageRowRuns.data() + start, static_cast<size_t>(state.scaler.imageRowRunsStart[y + 1] - start));
}

// The runs of a and of b (each in order and apart) together, runs that
// touch joined, into `joined`.
Runs JoinRuns(Runs a, Runs b, std::vector<Run>& joined) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  joined.resize(a.size() + b.size());
  size_t i = 0, j = 0;
  RunsGathered runs(joined.data(), a[0].first <= b[0].first ? a[i++] : b[j++]);
  while (i < a.size() && j < b.size()) {
    const bool fromA = a[i].first <= b[j].first;
    const Run next = fromA ? a[i] : b[j];
    i += fromA;
    j += !fromA;
    runs.Take(next);
  }
  for (; i < a.size(); ++i) runs.Take(a[i]);
  for (; j < b.size(); ++j) runs.Take(b[j]);
  return Runs(joined.data(), runs.Done());
}

// The image columns of screen rows y and y + 1 together, kept for the
// next that asks: the blended rows between them and the blends across of
// either row take them.
Runs PairRuns(int y) {
  const int slot = y & 1;
  if (state.scaler.pairRow[slot] != y) {
    state.scaler.pairRow[slot] = y;
    state.scaler.pairRuns[slot] = JoinRuns(ImageRowRuns(y), ImageRowRuns(y + 1), state.scaler.pairRunsJoined[slot]);
  }
  return state.scaler.pairRuns[slot];
}

// The image columns an image row sampling `row` scales: those whose
// samples take part of the runs of the screen rows it takes (two
// neighbours where it blends).
Runs ImageRuns(const Sample& row) {
  return row.second == row.first ? ImageRowRuns(row.first) : PairRuns(row.first);
}

// A whole zoom into four bytes a pixel: each screen pixel of a run is a
// block of zoom x zoom image pixels of its colour, the first image row of
// the block made, the others copied from it. Zoom 0: any zoom.
template <int Zoom>
void ScaleZoomedRows(SDL_Surface* surface, int y1, int y2) {
  const int zoom = Zoom > 0 ? Zoom : state.scaler.layout.zoom;
  uint32_t colours[16];
  std::copy(std::begin(state.scaler.colours), std::end(state.scaler.colours), colours);
  const ptrdiff_t pitch = surface->pitch / 4;
  for (int y = y1; y <= y2; ++y) {
    const uint8_t* source = machine.video.pixels[y];
    auto* row = reinterpret_cast<uint32_t*>(SurfacePixel(surface, 0, y * zoom));
    // The rows a little further down are far apart in memory: asked for
    // early, their pages are there by the time they are written.
    if (y + RowsAhead <= y2)
      for (const auto [x1, x2] : RowRuns(y + RowsAhead))
        for (int i = 0; i < zoom; ++i) __builtin_prefetch(row + (RowsAhead * zoom + i) * pitch + x1 * zoom, 1);
    for (const auto [x1, x2] : RowRuns(y)) {
      uint32_t* const first = row + x1 * zoom;
      uint32_t* pixel = first;
      for (int x = x1; x <= x2; ++x, pixel += zoom) {
        const uint32_t value = colours[source[x] & 15];
        for (int i = 0; i < zoom; ++i) pixel[i] = value;
      }
      for (int i = 1; i < zoom; ++i) CopyPixels(first + i * pitch, first, (x2 - x1 + 1) * zoom);
    }
  }
}

void ScaleZoomed(SDL_Surface* surface, int y1, int y2) {
  switch (state.scaler.layout.zoom) {
    case 1: ScaleZoomedRows<1>(surface, y1, y2); break;
    case 2: ScaleZoomedRows<2>(surface, y1, y2); break;
    case 3: ScaleZoomedRows<3>(surface, y1, y2); break;
    default: ScaleZoomedRows<0>(surface, y1, y2); break;
  }
}

// Whether the surface takes packed levels as they are, four bytes a
// pixel and no alpha: smooth scaling then writes straight into it.
bool TakesPackedLevels(const SDL_Surface* surface) {
  return LevelsFor(surface->format) == LevelsAs::Packed && surface->format->Amask == 0 && surface->pitch % 4 == 0;
}

uint32_t* ImageRow(SDL_Surface* surface, int row) { return reinterpret_cast<uint32_t*>(SurfacePixel(surface, 0, row)); }

// Screen pixels x1 to x2 of `source` as offsets into a blend table, each
// with the pixel after it (the last pixel of a row with itself).
void MakePairs(const uint8_t* source, int x1, int x2, uint8_t* pairs) {
  const int end = std::min(x2, ScreenWidth - 2);  // the last with a pixel after it
#if defined(__SSE2__)
  // Sixteen at a time, the last sixteen (or a short run's) moved back to
  // end at `end` where they would pass it: pixels made twice, or beside
  // the run, come out the same.
  const __m128i attribute = _mm_set1_epi8(15);
  for (int x = x1; x <= end; x += 16) {
    const int at = std::max(0, std::min(x, end - 15));
    const __m128i here = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at)), attribute);
    const __m128i next = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at + 1)), attribute);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + at), _mm_or_si128(_mm_slli_epi16(here, 4), next));
  }
#else
  for (int x = x1; x <= end; ++x) pairs[x] = static_cast<uint8_t>((source[x] & 15) << 4 | (source[x + 1] & 15));
#endif
  if (x2 == ScreenWidth - 1) pairs[x2] = static_cast<uint8_t>((source[x2] & 15) * 17);
}

// Screen row y blended across, over the image columns that the image
// rows sampling it scale: those of its runs, and of its neighbours' where
// image rows blend it with them. Kept for the next image row that asks.
const uint32_t* Across(int y) {
  const int slot = y & 1;
  uint32_t* line = state.scaler.acrossLines[slot].data();
  if (state.scaler.acrossRow[slot] == y) return line;
  state.scaler.acrossRow[slot] = y;
  const uint8_t* source = machine.video.pixels[y];
  uint8_t* pairs = state.scaler.pairs.data();
  const uint32_t* picks = state.scaler.layout.columnPick.data();
  const uint32_t* tables = state.scaler.mixTables.data();
  const auto blend = [&](int d) { return tables[(picks[d] >> 16) + pairs[picks[d] & 0xFFFF]]; };
  const std::vector<bool>& blendsBelow = state.scaler.layout.blendsBelow;
  const Runs toHere = y > 0 && blendsBelow[y - 1] ? PairRuns(y - 1) : ImageRowRuns(y);
  for (const auto [c1, c2] : blendsBelow[y] ? JoinRuns(toHere, ImageRowRuns(y + 1), state.scaler.acrossRuns) : toHere) {
    MakePairs(source, picks[c1] & 0xFFFF, picks[c2] & 0xFFFF, pairs);
    // Two at a time: the lookups of both columns before either is stored.
    int d = c1;
    for (; d < c2; d += 2) {
      const uint32_t left = blend(d), right = blend(d + 1);
      line[d] = left, line[d + 1] = right;
    }
    if (d == c2) line[d] = blend(d);
  }
  return line;
}

// `count` pixels of levels p and q mixed, weight/256 of q, as MixLevels
// mixes them.
void MixLine(const uint32_t* p, const uint32_t* q, uint32_t weight, uint32_t* to, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Each channel on its own in 16 bits: p * (256 - weight) + q * weight + 128
  // stays below 65536.
  const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i take = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
  const auto mix = [&](__m128i a, __m128i b) {
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), half);
    return _mm_srli_epi16(sum, 8);
  };
  // Four at a time, the last four moved back to end with the line.
  for (; count >= 4 && i < count; i += 4) {
    const int at = std::min(i, count - 4);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at));
    const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) to[i] = MixLevels(p[i], q[i], weight);
}

// `count` pixels copied from a line of their own into `Rows` rows, the
// first at `to`, `pitch` pixels apart.
template <int Rows>
void CopyLine(uint32_t* to, ptrdiff_t pitch, const uint32_t* from, int count) {
  int i = 0;
#if defined(__SSE2__)
  // Four at a time, the last four moved back to end with the line.
  for (; count >= 4 && i < count; i += 4) {
    const int at = std::min(i, count - 4);
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    for (int row = 0; row < Rows; ++row) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + row * pitch + at), pixels);
  }
#endif
  for (; i < count; ++i)
    for (int row = 0; row < Rows; ++row) to[row * pitch + i] = from[i];
}

// Image rows `from` to `to` over the runs, each the line's levels; two
// rows a pass where there are two.
void StoreRows(SDL_Surface* surface, int from, int to, Runs runs, const uint32_t* line) {
  const ptrdiff_t pitch = surface->pitch / 4;
  for (int r = from; r <= to; r += 2) {
    uint32_t* row = ImageRow(surface, r);
    for (const auto [c1, c2] : runs) {
      if (r < to) {
        CopyLine<2>(row + c1, pitch, line + c1, c2 - c1 + 1);
      } else {
        CopyLine<1>(row + c1, pitch, line + c1, c2 - c1 + 1);
      }
    }
  }
}

// Image rows `from` to `to` over the runs, each two lines' levels mixed.
void MixRows(SDL_Surface* surface, int from, int to, Runs runs, const uint32_t* upper, const uint32_t* lower,
             uint32_t weight) {
  uint32_t* row = ImageRow(surface, from);
  for (const auto [c1, c2] : runs) MixLine(upper + c1, lower + c1, weight, row + c1, c2 - c1 + 1);
  StoreRows(surface, from + 1, to, runs, row);
}

// The surface rows of the image rows of screen row `ahead` (to r2 at the
// most) over its runs, asked for early.
void PrefetchImageRows(SDL_Surface* surface, int ahead, int r2) {
  for (int row = FirstRow(ahead); row <= std::min(LastRow(ahead), r2); ++row)
    for (const auto [x1, x2] : RowRuns(ahead)) __builtin_prefetch(SurfacePixel(surface, FirstColumn(x1), row), 1);
}

// Image rows r1 to r2 in runs of rows with the same sample, each run
// that scales any image column given to `scale` with those columns; the
// surface rows of the screen rows a little further down asked for early.
template <typename Scale>
void ForEachSampledRows(SDL_Surface* surface, int r1, int r2, Scale scale) {
  const std::vector<Sample>& rows = state.scaler.layout.rowSample;
  int aheadRow = -1;  // the screen row whose image rows were last asked for early
  for (int r = r1; r <= r2;) {
    const Sample& sample = rows[r];
    int last = r;
    while (last < r2 && rows[last + 1] == sample) ++last;
    if (const int ahead = sample.first + RowsAhead; ahead != aheadRow && ahead < ScreenHeight) {
      aheadRow = ahead;
      PrefetchImageRows(surface, ahead, r2);
    }
    if (const Runs runs = ImageRuns(sample); !runs.empty()) scale(r, last, sample, runs);
    r = last + 1;
  }
}

// Smooth scaling straight into a surface that takes packed levels: image
// rows of weight 0 are their screen row blended across, the others two
// of those mixed.
void ScaleSmoothPacked(SDL_Surface* surface, int r1, int r2) {
  for (int slot : {0, 1}) {
    state.scaler.acrossLines[slot].resize(static_cast<size_t>(state.scaler.layout.width));
    state.scaler.acrossRow[slot] = -1;
  }
  ForEachSampledRows(surface, r1, r2, [&](int r, int last, const Sample& sample, Runs runs) {
    const uint32_t* upper = Across(sample.first);
    if (sample.weight == 0) {
      StoreRows(surface, r, last, runs, upper);
    } else {
      MixRows(surface, r, last, runs, upper, Across(sample.second), static_cast<uint32_t>(sample.weight));
    }
  });
}

}  // namespace

// First and last image column (or row) whose nearest source pixel is s
// when `source` pixels are spread over `image` ones; first > last when none
// is. The drawn pointer keeps to these, sharp in every scaling.
int FirstImagePixel(int s, int image, int source) { return (s * image + source - 1) / source; }
int LastImagePixel(int s, int image, int source) { return FirstImagePixel(s + 1, image, source) - 1; }

// The image pixels whose samples take part of source pixels x1 to x2.
int FirstColumn(int x) { return state.scaler.layout.firstColumn[x]; }
int LastColumn(int x) { return state.scaler.layout.lastColumn[x]; }
int FirstRow(int y) { return state.scaler.layout.firstRow[y]; }
int LastRow(int y) { return state.scaler.layout.lastRow[y]; }

// Crisp: a whole zoom factor whenever the surface holds one; below 640x480,
// and always with smooth scaling, the largest 4:3 rectangle. Centred, with
// black bars around it.
Layout MakeLayout(int surfaceWidth, int surfaceHeight, Scaling scaling) {
  Layout layout;
  layout.surfaceWidth = surfaceWidth;
  layout.surfaceHeight = surfaceHeight;
  const int factor = std::min(surfaceWidth / ScreenWidth, surfaceHeight / ScreenHeight);
  if (factor >= 1 && scaling == Scaling::Crisp) {
    layout.width = ScreenWidth * factor;
    layout.height = ScreenHeight * factor;
  } else if (surfaceWidth * 3 <= surfaceHeight * 4) {
    layout.width = surfaceWidth;
    layout.height = surfaceWidth * 3 / 4;
  } else {
    layout.height = surfaceHeight;
    layout.width = surfaceHeight * 4 / 3;
  }
  layout.width = std::max(layout.width, 1);
  layout.height = std::max(layout.height, 1);
  layout.left = (surfaceWidth - layout.width) / 2;
  layout.top = (surfaceHeight - layout.height) / 2;
  MakeSamples(layout.width, ScreenWidth, scaling, layout.sourceColumn, layout.columnSample,
              layout.firstColumn, layout.lastColumn);
  MakeSamples(layout.height, ScreenHeight, scaling, layout.sourceRow, layout.rowSample,
              layout.firstRow, layout.lastRow);
  MakeMixes(layout);
  const auto blended = [](const Sample& sample) { return sample.weight != 0; };
  layout.blends = std::any_of(layout.columnSample.begin(), layout.columnSample.end(), blended) ||
                  std::any_of(layout.rowSample.begin(), layout.rowSample.end(), blended);
  if (IsWholeZoom(layout.columnSample, factor) && IsWholeZoom(layout.rowSample, factor)) layout.zoom = factor;
  layout.blendsBelow.assign(ScreenHeight, false);
  for (const Sample& row : layout.rowSample)
    if (row.weight != 0) layout.blendsBelow[row.first] = true;
  return layout;
}


void UpdateColours(const SDL_PixelFormat* format) {
  for (int a = 0; a < 16; ++a) {
    const Rgb c = AttributeRgb(a);
    state.scaler.packedLevels[a] = PackedLevels(c);
    state.scaler.colours[a] = SDL_MapRGB(format, c.r, c.g, c.b);
  }
  state.scaler.black = SDL_MapRGB(format, 0, 0, 0);
  state.scaler.white = SDL_MapRGB(format, 255, 255, 255);
  const std::vector<int>& weights = state.scaler.layout.mixWeights;
  state.scaler.mixTables.resize(weights.size() * 256);
  for (size_t w = 0; w < weights.size(); ++w)
    for (int a = 0; a < 16; ++a)
      for (int b = 0; b < 16; ++b)
        state.scaler.mixTables[w * 256 + a * 16 + b] =
            MixLevels(state.scaler.packedLevels[a], state.scaler.packedLevels[b], static_cast<uint32_t>(weights[w]));
}

void StorePixel(uint8_t* p, int bytesPerPixel, uint32_t value) {
  switch (bytesPerPixel) {
    case 4: std::memcpy(p, &value, 4); break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        p[0] = value & 0xFF, p[1] = (value >> 8) & 0xFF, p[2] = (value >> 16) & 0xFF;
      } else {
        p[0] = (value >> 16) & 0xFF, p[1] = (value >> 8) & 0xFF, p[2] = value & 0xFF;
      }
      break;
    default: *p = static_cast<uint8_t>(value);
  }
}

uint8_t* SurfacePixel(SDL_Surface* surface, int column, int row) {
  return static_cast<uint8_t*>(surface->pixels) + (state.scaler.layout.top + row) * surface->pitch +
         (state.scaler.layout.left + column) * surface->format->BytesPerPixel;
}

// The runs of screen rows y1 to y2 are added row after row, each row's
// with EndRowRuns; every other row has none.
void BeginRowRuns(int y1, int y2) {
  state.scaler.screenRuns.clear();
  state.scaler.runsTop = y1;
  state.scaler.runsBottom = y2;
  state.scaler.rowRunsStart[y1] = 0;
}

void EndRowRuns(int y) { state.scaler.rowRunsStart[y + 1] = static_cast<int>(state.scaler.screenRuns.size()); }

Runs RowRuns(int y) {
  if (y < state.scaler.runsTop || y > state.scaler.runsBottom) return {};
  const int start = state.scaler.rowRunsStart[y];
  return Runs(state.scaler.screenRuns.data() + start, static_cast<size_t>(state.scaler.rowRunsStart[y + 1] - start));
}

// Image rows r1 to r2, each over the runs of the screen rows it samples;
// image rows with the same sample are made once.
void ScaleRows(SDL_Surface* surface, int r1, int r2) {
  const Layout& layout = state.scaler.layout;
  if (layout.zoom > 0 && surface->format->BytesPerPixel == 4 && surface->pitch % 4 == 0) {
    ScaleZoomed(surface, r1 / layout.zoom, r2 / layout.zoom);
    return;
  }
  MapRowRuns();
  if (layout.blends && TakesPackedLevels(surface)) {
    ScaleSmoothPacked(surface, r1, r2);
    return;
  }
  state.scaler.line.resize(static_cast<size_t>(layout.width));
  uint32_t* line = state.scaler.line.data();
  ForEachSampledRows(surface, r1, r2, [&](int r, int last, const Sample& sample, Runs runs) {
    if (layout.blends) {
      SmoothLine(surface->format, r, runs, line);
    } else {
      CrispLine(sample, runs, line);
    }
    StoreLine(surface, r, runs, line);
    for (int row = r + 1; row <= last; ++row) CopyRuns(surface, r, row, runs);
  });
}

// The surface rectangle of the image pixels whose samples take part of
// the screen pixels of `area`; empty when there are none.
SDL_Rect SurfaceRect(const Rect& area) {
  const int c1 = FirstColumn(area.x1), c2 = LastColumn(area.x2);
  const int r1 = FirstRow(area.y1), r2 = LastRow(area.y2);
  if (c1 > c2 || r1 > r2) return SDL_Rect{};
  return SDL_Rect{state.scaler.layout.left + c1, state.scaler.layout.top + r1, c2 - c1 + 1, r2 - r1 + 1};
}

void AddSurfaceRect(std::vector<SDL_Rect>& rects, const Rect& area) {
  const SDL_Rect rect = SurfaceRect(area);
  if (rect.w > 0) rects.push_back(rect);
}

}  // namespace frontends::window
