import { agreeingEnds } from './record-diff';

/**
 * Makes the compact JSON text of successive versions of a list whose records are replaced,
 * never changed in place: exactly `JSON.stringify(list)`. The text of the version before is
 * kept with where each record stands in it, so a record that is still in the list is copied
 * from there and only the records new since then are serialised. At 100,000 bookmarks that
 * turns most of a second of work after every edit into one copy of the text.
 */
export function createListText<T>(): (list: readonly T[]) => string {
  let before: readonly T[] = [];
  let text = '[]';
  // Where record i of `before` starts in `text`; starts[i + 1] - 1 is where it ends.
  let starts = new Int32Array([1]);

  return (after) => {
    if (after === before) return text;
    const pieces: string[] = [];
    const nextStarts = new Int32Array(after.length + 1);
    let at = 1;
    // A run of records that stand together in the text before, copied as one piece.
    let runFrom = -1;
    let runTo = -1;
    let runPlace = 0;
    const endRun = () => {
      if (runFrom < 0) return;
      const shift = at - starts[runFrom];
      for (let k = runFrom; k < runTo; k++) nextStarts[runPlace++] = starts[k] + shift;
      const piece = text.slice(starts[runFrom], starts[runTo] - 1);
      pieces.push(piece);
      at += piece.length + 1;
      runFrom = -1;
    };
    const copy = (from: number, to: number, place: number) => {
      if (runFrom >= 0 && runTo === from) {
        runTo = to;
        return;
      }
      endRun();
      runFrom = from;
      runTo = to;
      runPlace = place;
    };

    const { start, beforeEnd, afterEnd } = agreeingEnds(before, after);
    const sameLength = before.length === after.length;
    const standsAt = (k: number, record: T) => k >= start && k < beforeEnd && before[k] === record;
    // Built only when a record of the changed stretch stands nowhere near where it stood.
    let places: Map<T, number> | undefined;
    const placeBefore = (record: T, i: number, previous: number): number => {
      if (standsAt(previous + 1, record)) return previous + 1;
      if (sameLength) {
        // Replaced records, or one record moved: the others stand where they stood, or one place off.
        if (standsAt(i, record)) return i;
        if (standsAt(i + 1, record)) return i + 1;
        return standsAt(i - 1, record) ? i - 1 : -1;
      }
      if (places === undefined) {
        places = new Map();
        for (let k = beforeEnd - 1; k >= start; k--) places.set(before[k], k);
      }
      return places.get(record) ?? -1;
    };

    if (start > 0) copy(0, start, 0);
    let previous = start - 1;
    for (let i = start; i < afterEnd; i++) {
      const record = after[i];
      const place = placeBefore(record, i, previous);
      previous = place;
      if (place >= 0) {
        copy(place, place + 1, i);
        continue;
      }
      endRun();
      // As in a whole list's text, where nothing else can stand.
      const piece = JSON.stringify(record) ?? 'null';
      nextStarts[i] = at;
      pieces.push(piece);
      at += piece.length + 1;
    }
    if (afterEnd < after.length) copy(beforeEnd, before.length, afterEnd);
    endRun();
    nextStarts[after.length] = at;

    before = after;
    text = `[${pieces.join(',')}]`;
    starts = nextStarts;
    return text;
  };
}
