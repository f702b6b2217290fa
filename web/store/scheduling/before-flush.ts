const tasks = new Set<() => void>();

/**
 * Runs `task` first whenever the store writes what waits (the flush the host calls before
 * quitting, a page going away) and before the store takes any further change: a change held
 * back for a frame reaches storage with the rest, and comes before every change called after it.
 * Answers a function that takes it back.
 */
export function beforeFlush(task: () => void): () => void {
  tasks.add(task);
  return () => {
    tasks.delete(task);
  };
}

export function runBeforeFlush(): void {
  for (const task of [...tasks]) {
    // One that ran already, from inside another, has taken itself back.
    if (!tasks.has(task)) continue;
    try {
      task();
    } catch {
      // One that fails must not keep the others, or the flush, from running.
    }
  }
}
