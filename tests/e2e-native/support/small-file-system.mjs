// A folder on a file system of its own, small enough to fill: a tmpfs mounted for the test and
// unmounted after it. Where mounting is not allowed the case is skipped, saying why.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdir, open, readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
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

// Fills the file system that holds `folder` to its last byte with one file, which is returned:
// removing it frees the room again.
export async function fillUp(folder) {
  const filler = join(folder, 'filler');
  const file = await open(filler, 'w');
  try {
    for (const size of [1024 * 1024, 4096, 1]) {
      const block = Buffer.alloc(size);
      for (;;) {
        try {
          await file.write(block);
        } catch (error) {
          if (error.code === 'ENOSPC') break;
          throw error;
        }
      }
    }
  } finally {
    await file.close();
  }
  return filler;
}

// Every file below `folder` but `leaving`, with its size and a digest of its bytes.
export async function filesBelow(folder, leaving) {
  const found = {};
  for (const entry of await readdir(folder, { recursive: true, withFileTypes: true })) {
    const path = join(entry.parentPath ?? entry.path, entry.name);
    if (!entry.isFile() || path === leaving) continue;
    const bytes = await readFile(path);
    found[path.slice(folder.length)] = `${bytes.length} ${createHash('sha256').update(bytes).digest('hex')}`;
  }
  return found;
}
