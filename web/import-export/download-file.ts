import { toast } from '../frame/toast';
import { downloadNotices } from './import-texts';

interface DownloadFailure {
  name: string;
  reason: string;
}

let listening = false;

// The program saves downloads itself and tells the page when one could not be saved.
function listenForFailures(): void {
  if (listening) return;
  listening = true;
  window.addEventListener(downloadNotices.failedEvent, (event) => {
    const { name, reason } = (event as CustomEvent<Partial<DownloadFailure>>).detail ?? {};
    toast.error(downloadNotices.failed(String(name ?? ''), String(reason ?? '')));
  });
}

/** Hands a generated text to the web view as a UTF-8 download (no byte-order mark). */
export function downloadFile(text: string, fileName: string, contentType: string): void {
  listenForFailures();
  const address = URL.createObjectURL(new Blob([text], { type: contentType }));
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(address);
}
