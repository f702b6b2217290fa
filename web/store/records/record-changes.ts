/** A run of places where `after` holds the very same objects as `before`, in order. */
export interface KeptRun {
  from: number;
  to: number;
  length: number;
}

/** One record's place in the list before and after. */
export interface RecordPlaces {
  from: number;
  to: number;
}

/** What one library change did to its records, computed once per change and taken by every derived index. */
export interface RecordChanges<T> {
  readonly before: readonly T[];
  readonly after: readonly T[];
  /** Runs in which `after` holds the very same objects as `before`, in order:
   *  after[to + i] === before[from + i] for i < length. Sorted by `to` and by `from`, non-overlapping. */
  readonly kept: readonly KeptRun[];
  /** Places (in `before`) of records whose id is gone. Rising. */
  readonly went: readonly number[];
  /** Places (in `after`) of records whose id is new. Rising. */
  readonly came: readonly number[];
  /** Same id, new object (its value changed; it may also have moved): places before and after. Rising by `to`. */
  readonly changed: readonly RecordPlaces[];
  /** Same object, outside every kept run (it moved): places before and after. Rising by `to`. */
  readonly moved: readonly RecordPlaces[];
}

interface Identified {
  id: string;
}

/** The changes made of what lies between the agreeing ends, which stand as kept runs around them. */
interface Between {
  kept: KeptRun[];
  went: number[];
  came: number[];
  changed: RecordPlaces[];
  moved: RecordPlaces[];
}

function emptyBetween(): Between {
  return { kept: [], went: [], came: [], changed: [], moved: [] };
}

/** Where two versions of a list stop agreeing place by place, from the front and from the back. */
interface Stretch {
  /** The places before it agree. */
  start: number;
  /** The places from these on agree, in the list before and after. */
  beforeEnd: number;
  afterEnd: number;
}

function agreeingEnds<T>(before: readonly T[], after: readonly T[]): Stretch {
  let start = 0;
  const shorter = Math.min(before.length, after.length);
  while (start < shorter && before[start] === after[start]) start++;
  let beforeEnd = before.length;
  let afterEnd = after.length;
  while (beforeEnd > start && afterEnd > start && before[beforeEnd - 1] === after[afterEnd - 1]) {
    beforeEnd--;
    afterEnd--;
  }
  return { start, beforeEnd, afterEnd };
}

/**
 * One record taken out at one end of the stretch and put back at the other, every record between
 * shifted by one place: the common move costs the stretch's comparison, not an id look-up each.
 */
function movedAcross<T extends Identified>(before: readonly T[], after: readonly T[], { start, beforeEnd, afterEnd }: Stretch): Between | null {
  const length = beforeEnd - start;
  if (length !== afterEnd - start || length < 2) return null;
  let forward = true;
  let backward = true;
  for (let i = 0; i < length - 1 && (forward || backward); i++) {
    if (before[start + 1 + i] !== after[start + i]) forward = false;
    if (before[start + i] !== after[start + 1 + i]) backward = false;
  }
  if (!forward && !backward) return null;
  const from = forward ? start : beforeEnd - 1;
  const to = forward ? beforeEnd - 1 : start;
  const between = emptyBetween();
  between.kept.push(forward ? { from: start + 1, to: start, length: length - 1 } : { from: start, to: start + 1, length: length - 1 });
  if (before[from].id !== after[to].id) {
    between.went.push(from);
    between.came.push(to);
  } else {
    (before[from] === after[to] ? between.moved : between.changed).push({ from, to });
  }
  return between;
}

/**
 * Records replaced where they stand, as edits of a few records or of a folder's records give;
 * null at the first place whose id differs.
 */
function replacedInPlace<T extends Identified>(before: readonly T[], after: readonly T[], { start, beforeEnd, afterEnd }: Stretch): Between | null {
  if (beforeEnd !== afterEnd) return null;
  const between = emptyBetween();
  let runStart = start;
  for (let i = start; i < beforeEnd; i++) {
    if (before[i] === after[i]) continue;
    if (before[i].id !== after[i].id) return null;
    if (i > runStart) between.kept.push({ from: runStart, to: runStart, length: i - runStart });
    between.changed.push({ from: i, to: i });
    runStart = i + 1;
  }
  if (beforeEnd > runStart) between.kept.push({ from: runStart, to: runStart, length: beforeEnd - runStart });
  return between;
}

const NOT_MATCHED = -1;

/**
 * The places before of the records after, matched by id over the stretch alone; an id held more
 * than once is matched to its very object where it can be, else in order.
 */
function matchedPlaces<T extends Identified>(before: readonly T[], after: readonly T[], { start, beforeEnd, afterEnd }: Stretch): Int32Array {
  const places = new Map<string, number | number[]>();
  for (let i = start; i < beforeEnd; i++) {
    const id = before[i].id;
    const known = places.get(id);
    if (known === undefined) places.set(id, i);
    else if (typeof known === 'number') places.set(id, [known, i]);
    else known.push(i);
  }
  const matched = new Int32Array(afterEnd - start).fill(NOT_MATCHED);
  for (let j = start; j < afterEnd; j++) {
    const id = after[j].id;
    const known = places.get(id);
    if (known === undefined) continue;
    if (typeof known === 'number') {
      places.delete(id);
      matched[j - start] = known;
      continue;
    }
    let k = 0;
    for (let m = 0; m < known.length; m++) {
      if (before[known[m]] === after[j]) {
        k = m;
        break;
      }
    }
    matched[j - start] = known[k];
    known.splice(k, 1);
    if (known.length === 0) places.delete(id);
  }
  return matched;
}

/**
 * Among runs in `after` order, those with rising `from` that hold the most records together: they
 * keep their order, and every other run's records count as moved.
 */
function mostKept(runs: readonly KeptRun[], start: number, size: number): boolean[] {
  // Best total ending at each run, as a prefix maximum over `from`, in a Fenwick tree.
  const tree = new Float64Array(size + 1);
  const owner = new Int32Array(size + 1).fill(-1);
  const best = new Float64Array(runs.length);
  const previous = new Int32Array(runs.length).fill(-1);
  for (let r = 0; r < runs.length; r++) {
    let bestBelow = 0;
    let from = -1;
    for (let k = runs[r].from - start; k > 0; k -= k & -k) {
      if (tree[k] > bestBelow) {
        bestBelow = tree[k];
        from = owner[k];
      }
    }
    best[r] = bestBelow + runs[r].length;
    previous[r] = from;
    for (let k = runs[r].from - start + 1; k <= size; k += k & -k) {
      if (best[r] > tree[k]) {
        tree[k] = best[r];
        owner[k] = r;
      }
    }
  }
  const chosen = new Array<boolean>(runs.length).fill(false);
  let last = -1;
  for (let r = 0; r < runs.length; r++) if (last < 0 || best[r] > best[last]) last = r;
  for (let r = last; r >= 0; r = previous[r]) chosen[r] = true;
  return chosen;
}

/** Any change: ids matched over the stretch that differs, however much of the list that is. */
function matchedById<T extends Identified>(before: readonly T[], after: readonly T[], stretch: Stretch): Between {
  const { start, beforeEnd, afterEnd } = stretch;
  const between = emptyBetween();
  const matched = matchedPlaces(before, after, stretch);
  const taken = new Uint8Array(beforeEnd - start);
  const runs: KeptRun[] = [];
  for (let j = start; j < afterEnd; j++) {
    const from = matched[j - start];
    if (from === NOT_MATCHED) {
      between.came.push(j);
      continue;
    }
    taken[from - start] = 1;
    if (before[from] !== after[j]) {
      between.changed.push({ from, to: j });
      continue;
    }
    const run = runs.length === 0 ? undefined : runs[runs.length - 1];
    if (run !== undefined && run.to + run.length === j && run.from + run.length === from) run.length++;
    else runs.push({ from, to: j, length: 1 });
  }
  for (let i = start; i < beforeEnd; i++) if (taken[i - start] === 0) between.went.push(i);
  const chosen = mostKept(runs, start, beforeEnd - start);
  for (let r = 0; r < runs.length; r++) {
    const run = runs[r];
    if (chosen[r]) between.kept.push(run);
    else for (let i = 0; i < run.length; i++) between.moved.push({ from: run.from + i, to: run.to + i });
  }
  return between;
}

/**
 * What changed from `before` to `after`, records told apart by identity and matched by id. The
 * agreeing ends are found first and only the stretch between is looked at, by place where the
 * ids there agree or one record moved across it, else by an index of its ids.
 */
export function recordChanges<T extends { id: string }>(before: readonly T[], after: readonly T[]): RecordChanges<T> {
  const stretch = agreeingEnds(before, after);
  const { start, beforeEnd, afterEnd } = stretch;
  const between =
    start === beforeEnd || start === afterEnd
      ? emptyBetween()
      : (movedAcross(before, after, stretch) ?? replacedInPlace(before, after, stretch) ?? matchedById(before, after, stretch));
  // Wholly removed or added stretches need no look-up.
  if (start === afterEnd) for (let i = start; i < beforeEnd; i++) between.went.push(i);
  if (start === beforeEnd) for (let j = start; j < afterEnd; j++) between.came.push(j);
  const kept: KeptRun[] = [];
  if (start > 0) kept.push({ from: 0, to: 0, length: start });
  // One by one: a change of every other record leaves more runs than a call takes arguments.
  for (const run of between.kept) kept.push(run);
  const tail = before.length - beforeEnd;
  if (tail > 0) kept.push({ from: beforeEnd, to: afterEnd, length: tail });
  return { before, after, kept, went: between.went, came: between.came, changed: between.changed, moved: between.moved };
}

// The latest few changes asked for: each derived index follows the same change, and the list
// reached by each is kept no longer than a few changes on.
const REMEMBERED = 4;
const remembered: RecordChanges<Identified>[] = [];

/**
 * `recordChanges` of the two lists, worked out once for every index that follows the same change:
 * the store asks first, as the change is made; the indexes then find it here.
 */
export function changesBetween<T extends { id: string }>(before: readonly T[], after: readonly T[]): RecordChanges<T> {
  for (const changes of remembered) if (changes.before === before && changes.after === after) return changes as unknown as RecordChanges<T>;
  const changes = recordChanges(before, after);
  remembered.unshift(changes as unknown as RecordChanges<Identified>);
  if (remembered.length > REMEMBERED) remembered.pop();
  return changes;
}
