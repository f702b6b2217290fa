import { generateId } from '../import-export/generate-id';
import type { Bookmark } from './types';

/**
 * The records with every id that is already `taken`, or held by an earlier record of the list,
 * replaced by a new one; ids that are free stay exactly as they are. Every id the list ends with
 * is added to `taken`. The very list is answered when no id had to change.
 */
export function withDistinctIds(records: readonly Bookmark[], taken = new Set<string>(), newId: () => string = generateId): Bookmark[] {
  let repaired: Bookmark[] | undefined;
  for (let i = 0; i < records.length; i++) {
    const record = records[i];
    if (!taken.has(record.id)) {
      taken.add(record.id);
      continue;
    }
    let id = newId();
    while (taken.has(id)) id = newId();
    taken.add(id);
    repaired ??= records.slice();
    repaired[i] = { ...record, id };
  }
  return repaired ?? (records as Bookmark[]);
}
