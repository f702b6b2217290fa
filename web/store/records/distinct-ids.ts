import { generateId } from '../../import-export/generate-id';
import type { Bookmark } from './types';

const NONE_HELD = () => false;

/**
 * The records with every id that is `held` already, or by an earlier record of the list,
 * replaced by a new one; ids that are free stay exactly as they are. The very list is answered
 * when no id had to change.
 */
export function withDistinctIds(records: readonly Bookmark[], held: (id: string) => boolean = NONE_HELD, newId: () => string = generateId): Bookmark[] {
  const taken = new Set<string>();
  let repaired: Bookmark[] | undefined;
  for (let i = 0; i < records.length; i++) {
    const record = records[i];
    if (!taken.has(record.id) && !held(record.id)) {
      taken.add(record.id);
      continue;
    }
    let id = newId();
    while (taken.has(id) || held(id)) id = newId();
    taken.add(id);
    repaired ??= records.slice();
    repaired[i] = { ...record, id };
  }
  return repaired ?? (records as Bookmark[]);
}
