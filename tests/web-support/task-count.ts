/** Counts the tasks in which `note` is called: calls in one task, between awaits included, count once. */
export function taskCounter(): { note(): void; readonly tasks: number } {
  let tasks = 0;
  let inTask = false;
  return {
    note() {
      if (inTask) return;
      tasks += 1;
      inTask = true;
      queueMicrotask(() => (inTask = false));
    },
    get tasks() {
      return tasks;
    },
  };
}
