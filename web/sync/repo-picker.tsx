import { useRef } from 'react';
import { ChevronsUpDownIcon, CircleCheckIcon, GlobeIcon, LoaderCircleIcon, LockIcon, PlusIcon, RefreshCwIcon, SearchIcon } from 'lucide-react';
import { Button } from '../controls/button';
import { joinClassNames } from '../controls/join-class-names';
import { Popover, PopoverContent, PopoverTrigger } from '../controls/popover';
import { filterRepos } from './filter-repos';
import { repoRefFrom, type GitHubRepo, type RepoRef } from './github-records';
import { sectionTexts } from './sync-texts';

interface RepoPickerProps {
  repos: readonly GitHubRepo[];
  loading: boolean;
  selected: RepoRef | null;
  open: boolean;
  search: string;
  onOpenChange(open: boolean): void;
  onSearchChange(search: string): void;
  onSelect(repo: RepoRef): void;
  onCreateNew(): void;
  onRefresh(): void;
}

export function RepoPicker(props: RepoPickerProps) {
  const { repos, loading, selected, open, search, onOpenChange, onSearchChange, onSelect, onCreateNew, onRefresh } = props;
  const searchField = useRef<HTMLInputElement>(null);
  const shown = filterRepos(repos, search);
  const selectedIsPrivate = selected !== null && repos.some((r) => r.full_name === selected.fullName && r.private);
  const SelectedIcon = selectedIsPrivate ? LockIcon : GlobeIcon;

  const close = () => {
    onOpenChange(false);
    onSearchChange('');
  };

  return (
    <div className="flex gap-2">
      <Popover open={open} onOpenChange={(next) => (next ? onOpenChange(true) : close())}>
        <PopoverTrigger
          render={<Button variant="outline" role="combobox" aria-expanded={open} className="min-w-0 flex-1 justify-between font-normal" />}
        >
          {selected !== null ? (
            <span className="flex min-w-0 items-center gap-2">
              <SelectedIcon className="text-muted-foreground" />
              <span className="truncate">{selected.fullName}</span>
            </span>
          ) : (
            <span className="text-muted-foreground">{loading ? sectionTexts.loadingRepos : sectionTexts.selectRepo}</span>
          )}
          <ChevronsUpDownIcon className="opacity-50" />
        </PopoverTrigger>
        <PopoverContent align="start" className="w-(--anchor-width) p-0" initialFocus={searchField}>
          <div className="flex items-center gap-2 border-b border-border px-3">
            <SearchIcon className="size-4 shrink-0 text-muted-foreground" />
            <input
              ref={searchField}
              value={search}
              placeholder={sectionTexts.searchPlaceholder}
              onChange={(event) => onSearchChange(event.target.value)}
              className="h-9 min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-muted-foreground"
            />
            {search !== '' ? (
              <Button variant="ghost" size="xs" onClick={() => onSearchChange('')}>
                {sectionTexts.clear}
              </Button>
            ) : null}
          </div>
          <div role="listbox" className="max-h-60 overflow-y-auto p-1">
            {loading ? (
              <div className="flex justify-center py-4">
                <LoaderCircleIcon className="size-4 animate-spin text-muted-foreground" />
              </div>
            ) : shown.length === 0 ? (
              <p className="py-4 text-center text-sm text-muted-foreground">{search !== '' ? sectionTexts.noMatch : sectionTexts.noRepos}</p>
            ) : (
              shown.map((repo) => {
                const chosen = repo.full_name === selected?.fullName;
                const Icon = repo.private ? LockIcon : GlobeIcon;
                return (
                  <button
                    key={repo.full_name}
                    type="button"
                    role="option"
                    aria-selected={chosen}
                    className={joinClassNames(
                      'flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent',
                      chosen && 'bg-accent',
                    )}
                    onClick={() => {
                      onSelect(repoRefFrom(repo));
                      close();
                    }}
                  >
                    <Icon className="size-4 shrink-0 text-muted-foreground" />
                    <span className="min-w-0 flex-1 truncate">{repo.full_name}</span>
                    {chosen ? <CircleCheckIcon className="size-4 shrink-0 text-primary" /> : null}
                  </button>
                );
              })
            )}
          </div>
          <div className="border-t border-border p-1">
            <button
              type="button"
              className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-sm text-primary hover:bg-accent"
              onClick={() => {
                onCreateNew();
                close();
              }}
            >
              <PlusIcon className="size-4" />
              {sectionTexts.createNew}
            </button>
          </div>
        </PopoverContent>
      </Popover>
      <Button variant="outline" size="icon" aria-label={sectionTexts.refresh} disabled={loading} onClick={onRefresh}>
        <RefreshCwIcon className={joinClassNames(loading && 'animate-spin')} />
      </Button>
    </div>
  );
}
