// A folder on a file system of its own, small enough to fill: a tmpfs mounted for the test and
// unmounted after it. Where mounting is not allowed the case is skipped, saying why.
import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import { promisify } from 'node:util';

import { SkipCase } from './skip-case.mjs';

const run = promisify(execFile);

export async function withSmallFileSystem(folder, sizeKiB, body) {
  await mkdir(folder, { recursive: true });
  try {
    await run('mount', ['-t', 'tmpfs', '-o', `size=${sizeKiB}k,mode=0755`, 'tmpfs', folder]);
  } catch (error) {
    throw new SkipCase(`a small file system cannot be mounted here (${String(error.stderr || error.message).trim()})`);
  }
  try {
    return await body(folder);
  } finally {
    // The program is gone by now; a lazy unmount still frees the folder if anything lingers.
    await run('umount', [folder]).catch(() => run('umount', ['-l', folder]));
  }
}

// Makes the mounted file system read-only, or writable again, while a program uses it.
export async function remount(folder, mode) {
  await run('mount', ['-o', `remount,${mode}`, folder]);
}
