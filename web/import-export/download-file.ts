import { toast } from '../frame/toast';
import { downloadNotices } from './import-texts';

export type DownloadOutcome =
  | { kind: 'saved'; file: string; folder: string }
  | { kind: 'failed'; name: string; reason: string }
  // No program around it: the browser saves the file its own way and tells the page nothing.
  | { kind: 'handed-over' };

type Detail = Record<string, unknown> | undefined;

// Each download waits under its own address for the program to say how it ended.
const waiting = new Map<string, (outcome: DownloadOutcome) => void>();
let listening = false;

const text = (value: unknown) => (typeof value === 'string' ? value : '');

function listen(): void {
  if (listening) return;
  listening = true;
  window.addEventListener(downloadNotices.savedEvent, (event) => {
    const detail = (event as CustomEvent<Detail>).detail;
    settle(detail, { kind: 'saved', file: text(detail?.file), folder: text(detail?.folder) });
  });
  window.addEventListener(downloadNotices.failedEvent, (event) => {
    const detail = (event as CustomEvent<Detail>).detail;
    const outcome = { kind: 'failed', name: text(detail?.name), reason: text(detail?.reason) } as const;
    // A failure of a download no one waits for is still told.
    if (!settle(detail, outcome)) toast.error(downloadNotices.failed(outcome.name, outcome.reason));
  });
}

function settle(detail: Detail, outcome: DownloadOutcome): boolean {
  const address = text(detail?.address);
  const done = waiting.get(address);
  if (done === undefined) return false;
  waiting.delete(address);
  done(outcome);
  return true;
}

/**
 * Hands a generated text to the web view as a UTF-8 download (no byte-order mark); resolves
 * once the program has saved it or given up, with where it went or why not.
 */
export function downloadFile(content: string, fileName: string, contentType: string): Promise<DownloadOutcome> {
  listen();
  const address = URL.createObjectURL(new Blob([content], { type: contentType }));
  const told = window.__QUILLON__ === undefined
    ? Promise.resolve<DownloadOutcome>({ kind: 'handed-over' })
    : new Promise<DownloadOutcome>((done) => waiting.set(address, done));
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(address);
  return told;
}

/** Downloads an export and notifies how it ended: saved (and where), or the failure alone. */
export async function saveExport(content: string, fileName: string, contentType: string, notification: string): Promise<void> {
  const outcome = await downloadFile(content, fileName, contentType);
  if (outcome.kind === 'failed') toast.error(downloadNotices.failed(outcome.name, outcome.reason));
  else if (outcome.kind === 'saved') toast.success(downloadNotices.saved(notification, outcome.file, outcome.folder));
  else toast.success(notification);
}
