import { CircleAlertIcon, LinkIcon, UploadIcon, type LucideIcon } from 'lucide-react';
import { useRef, useState } from 'react';
import { joinClassNames } from '../controls';
import type { Navigate } from '../frame/routes';
import { toast } from '../frame/toast';
import { useBookmarks, type Bookmark } from '../store';
import { fetchPageTitles } from './fetch-page-titles';
import { extractUrls } from './extract-urls';
import { FileImportTab } from './file-import-tab';
import { ImportResultCard } from './import-result-card';
import { LinksImportTab } from './links-import-tab';
import { parseHtmlBookmarks } from './parse-html-bookmarks';
import { parseJsonBookmarks } from './parse-json-bookmarks';
import { pastedLinkBookmark } from './pasted-link-bookmark';
import { ReplaceOption } from './replace-option';
import { bookmarkFileKind, countDuplicates, distinctFolders, type ImportResult } from './import-summary';
import { importNotices, importTexts } from './import-texts';

type ImportTabId = 'file' | 'links';

export const importTabs: { id: ImportTabId; label: string; icon: LucideIcon }[] = [
  { id: 'file', label: importTexts.tabFile, icon: UploadIcon },
  { id: 'links', label: importTexts.tabLinks, icon: LinkIcon },
];

function parseBookmarkFile(kind: 'json' | 'html', text: string): Bookmark[] {
  return kind === 'json' ? parseJsonBookmarks(text) : parseHtmlBookmarks(text);
}

export function ImportPage({ onNavigate }: { onNavigate: Navigate }) {
  const { bookmarks, addBookmarks, replaceBookmarks } = useBookmarks();
  const [activeTab, setActiveTab] = useState<ImportTabId>('file');
  const [parsing, setParsing] = useState(false);
  const [replace, setReplace] = useState(false);
  const [fileResult, setFileResult] = useState<ImportResult | null>(null);
  const [pastedText, setPastedText] = useState('');
  const [fetching, setFetching] = useState(false);
  const [linksResult, setLinksResult] = useState<ImportResult | null>(null);
  // Duplicates are judged against the library as the page last showed it, also after an await.
  const shownLibrary = useRef(bookmarks);
  shownLibrary.current = bookmarks;

  // Replace or merge; answers the result and the count the notification names.
  function bringIn(list: Bookmark[], replacing: boolean): { duplicates: number; added: number } {
    if (replacing) {
      replaceBookmarks(list);
      return { duplicates: 0, added: list.length };
    }
    const duplicates = countDuplicates(list, shownLibrary.current);
    addBookmarks(list);
    return { duplicates, added: list.length - duplicates };
  }

  async function importFile(file: File) {
    const kind = bookmarkFileKind(file.name);
    if (kind === null) {
      toast.error(importNotices.wrongFileType);
      return;
    }
    const replacing = replace;
    setParsing(true);
    try {
      const list = parseBookmarkFile(kind, await file.text());
      if (list.length === 0) {
        toast.error(importNotices.noBookmarks);
        return;
      }
      const folders = distinctFolders(list);
      const { duplicates, added } = bringIn(list, replacing);
      setFileResult({ count: list.length, duplicates, folders, replaced: replacing });
      toast.success(replacing ? importNotices.fileReplaced(added) : importNotices.fileMerged(added));
    } catch (error) {
      toast.error(error instanceof Error && error.message !== '' ? error.message : importNotices.parseFailed);
    } finally {
      setParsing(false);
    }
  }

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
      const list = (await fetchPageTitles(urls)).map(pastedLinkBookmark);
      const { duplicates, added } = bringIn(list, replacing);
      setLinksResult({ count: list.length, duplicates, replaced: replacing });
      toast.success(replacing ? importNotices.linksReplaced(added) : importNotices.linksMerged(added));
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
            <FileImportTab parsing={parsing} onFile={(file) => void importFile(file)} />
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
