import { CircleAlertIcon, LinkIcon, UploadIcon, type LucideIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { joinClassNames } from '../controls';
import type { Navigate } from '../frame/route-path';
import { successOnceSaved, toast } from '../frame/toast';
import { afterNextPaint, useBookmarks, type Bookmark } from '../store';
import { FolderDepthCuts } from '../store/records';
import { nextTask } from '../store/scheduling';
import { fetchPageTitles } from './fetch-page-titles';
import { extractUrls } from './extract-urls';
import { FileImportTab } from './file-import-tab';
import { ImportResultCard } from './import-result-card';
import { LinksImportTab } from './links-import-tab';
import { pastedLinkBookmark } from './pasted-link-bookmark';
import { BookmarkFileReader, type ReadProgress } from './read-bookmark-file';
import { ReplaceOption } from './replace-option';
import { bookmarkFileKind, countDuplicates, distinctFolders, type ImportResult } from './import-summary';
import { importNotices, importTexts } from './import-texts';

type ImportTabId = 'file' | 'links';

export const importTabs: { id: ImportTabId; label: string; icon: LucideIcon }[] = [
  { id: 'file', label: importTexts.tabFile, icon: UploadIcon },
  { id: 'links', label: importTexts.tabLinks, icon: LinkIcon },
];

export function ImportPage({ onNavigate }: { onNavigate: Navigate }) {
  const { bookmarks, addBookmarks, replaceBookmarks, whenSaved } = useBookmarks();
  const [activeTab, setActiveTab] = useState<ImportTabId>('file');
  const [parsing, setParsing] = useState(false);
  const [progress, setProgress] = useState<ReadProgress | null>(null);
  const [replace, setReplace] = useState(false);
  const [fileResult, setFileResult] = useState<ImportResult | null>(null);
  const [pastedText, setPastedText] = useState('');
  const [fetching, setFetching] = useState(false);
  const [linksResult, setLinksResult] = useState<ImportResult | null>(null);
  // Duplicates are judged against the library as the page last showed it, also after an await.
  const shownLibrary = useRef(bookmarks);
  shownLibrary.current = bookmarks;
  // Files chosen while one is still being read wait their turn: the library takes them in order.
  const fileQueue = useRef(Promise.resolve());
  const [reader] = useState(() => new BookmarkFileReader());
  useEffect(() => {
    reader.open();
    return () => reader.close();
  }, [reader]);

  // Replace or merge, folders cut to the depth the library keeps; answers the list taken and the
  // count the notification names.
  function bringIn(incoming: Bookmark[], replacing: boolean): { list: Bookmark[]; duplicates: number; added: number } {
    const cuts = new FolderDepthCuts();
    const list = cuts.records(incoming);
    if (cuts.count > 0) toast.warning(importNotices.foldersCut(cuts.count));
    if (replacing) {
      replaceBookmarks(list);
      return { list, duplicates: 0, added: list.length };
    }
    const duplicates = countDuplicates(list, shownLibrary.current);
    addBookmarks(list);
    return { list, duplicates, added: list.length - duplicates };
  }

  // The whole count is drawn before the library takes the file, which holds the page a moment.
  const showProgress = (shown: ReadProgress) => (shown.total === undefined ? setProgress(shown) : flushSync(() => setProgress(shown)));

  async function importFile(file: File) {
    const kind = bookmarkFileKind(file.name);
    if (kind === null) {
      toast.error(importNotices.wrongFileType);
      return;
    }
    const replacing = replace;
    setParsing(true);
    setProgress(null);
    try {
      const read = await reader.read(kind, file, showProgress);
      if (read.length === 0) {
        toast.error(importNotices.noBookmarks);
        return;
      }
      // The whole count is drawn; then the library takes the file, and its folders are counted,
      // each in a task of its own.
      await new Promise<void>((drawn) => afterNextPaint(drawn));
      const { list, duplicates, added } = bringIn(read, replacing);
      // Announced once kept, on whichever page is shown by then; a write not kept is told instead.
      successOnceSaved(whenSaved, replacing ? importNotices.fileReplaced(added) : importNotices.fileMerged(added));
      await nextTask();
      setFileResult({ count: list.length, duplicates, folders: distinctFolders(list), replaced: replacing });
    } catch (error) {
      toast.error(error instanceof Error && error.message !== '' ? error.message : importNotices.parseFailed);
    } finally {
      setParsing(false);
      setProgress(null);
    }
  }

  const queueFile = (file: File) => {
    fileQueue.current = fileQueue.current.then(() => importFile(file));
  };

  async function importLinks() {
    const urls = extractUrls(pastedText);
    if (urls.length === 0) {
      toast.error(importNotices.noUrls);
      return;
    }
    const replacing = replace;
    setFetching(true);
    setLinksResult(null);
    try {
      const { list, duplicates, added } = bringIn((await fetchPageTitles(urls)).map(pastedLinkBookmark), replacing);
      successOnceSaved(whenSaved, replacing ? importNotices.linksReplaced(added) : importNotices.linksMerged(added));
      setLinksResult({ count: list.length, duplicates, replaced: replacing });
    } catch {
      toast.error(importNotices.linksFailed);
    } finally {
      setFetching(false);
    }
  }

  const view = () => onNavigate('/');
  const showHint = fileResult === null && linksResult === null && bookmarks.length === 0;

  return (
    <div className="h-full overflow-y-auto">
      <div className="mx-auto w-full max-w-3xl space-y-6 p-6 lg:p-10">
        <div>
          <h2 className="text-2xl font-semibold tracking-tight">{importTexts.heading}</h2>
          <p className="text-sm text-muted-foreground">{importTexts.intro}</p>
        </div>
        {bookmarks.length > 0 && <ReplaceOption checked={replace} libraryCount={bookmarks.length} onChange={setReplace} />}
        <div className="flex border-b" role="tablist">
          {importTabs.map(({ id, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={activeTab === id}
              onClick={() => setActiveTab(id)}
              className={joinClassNames(
                '-mb-px flex items-center gap-2 border-b-2 px-4 py-2 text-sm font-medium transition-colors',
                activeTab === id ? 'border-primary text-foreground' : 'border-transparent text-muted-foreground hover:text-foreground',
              )}
            >
              <Icon className="size-4" aria-hidden />
              {label}
            </button>
          ))}
        </div>
        {activeTab === 'file' ? (
          <div className="space-y-4">
            <FileImportTab parsing={parsing} progress={progress} onFile={queueFile} />
            {fileResult !== null && <ImportResultCard result={fileResult} kind="file" onView={view} />}
          </div>
        ) : (
          <div className="space-y-4">
            <LinksImportTab text={pastedText} fetching={fetching} onTextChange={setPastedText} onImport={() => void importLinks()} />
            {linksResult !== null && <ImportResultCard result={linksResult} kind="links" onView={view} />}
          </div>
        )}
        {showHint && (
          <div className="flex items-center gap-2 text-sm text-muted-foreground" data-testid="empty-hint">
            <CircleAlertIcon className="size-4" aria-hidden />
            {importTexts.emptyHint}
          </div>
        )}
      </div>
    </div>
  );
}
