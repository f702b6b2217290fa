import type { ComponentProps, CSSProperties } from 'react';
import { mergeProps } from '@base-ui/react/merge-props';
import { useRender } from '@base-ui/react/use-render';
import { cva, type VariantProps } from 'class-variance-authority';
import { PanelLeftIcon } from 'lucide-react';
import { Button } from '../../controls/button';
import { joinClassNames } from '../../controls/join-class-names';
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from '../../controls/sheet';
import { Tooltip, TooltipContent, TooltipTrigger, type TooltipContentProps } from '../../controls/tooltip';
import { frameTexts } from '../frame-texts';
import { sidebarWidthMobile } from './sidebar-constants';
import { useSidebar } from './sidebar-provider';

export type SidebarSide = 'left' | 'right';
export type SidebarVariant = 'sidebar' | 'floating' | 'inset';
export type SidebarCollapsible = 'offcanvas' | 'icon' | 'none';

export function Sidebar({
  side = 'left',
  variant = 'sidebar',
  collapsible = 'offcanvas',
  className,
  children,
  dir,
  ...props
}: ComponentProps<'div'> & { side?: SidebarSide; variant?: SidebarVariant; collapsible?: SidebarCollapsible }) {
  const { isMobile, state, openMobile, setOpenMobile } = useSidebar();

  if (collapsible === 'none') {
    return (
      <div
        data-slot="sidebar"
        dir={dir}
        className={joinClassNames(
          'flex h-full w-(--sidebar-width) flex-col bg-sidebar text-sidebar-foreground',
          className,
        )}
        {...props}
      >
        {children}
      </div>
    );
  }

  if (isMobile) {
    return (
      <Sheet open={openMobile} onOpenChange={setOpenMobile}>
        <SheetContent
          data-sidebar="sidebar"
          data-slot="sidebar"
          data-mobile="true"
          dir={dir}
          side={side}
          showCloseButton={false}
          className="w-(--sidebar-width) bg-sidebar p-0 text-sidebar-foreground"
          style={{ '--sidebar-width': sidebarWidthMobile } as CSSProperties}
        >
          <SheetHeader className="sr-only">
            <SheetTitle>{frameTexts.sidebarTitle}</SheetTitle>
            <SheetDescription>{frameTexts.mobileSidebarDescription}</SheetDescription>
          </SheetHeader>
          <div className="flex size-full flex-col">{children}</div>
        </SheetContent>
      </Sheet>
    );
  }

  const detached = variant === 'floating' || variant === 'inset';
  return (
    <aside
      aria-label={frameTexts.sidebarTitle}
      className="group peer hidden text-sidebar-foreground md:block"
      data-state={state}
      data-collapsible={state === 'collapsed' ? collapsible : ''}
      data-variant={variant}
      data-side={side}
      data-slot="sidebar"
    >
      <div
        data-slot="sidebar-gap"
        className={joinClassNames(
          'relative w-(--sidebar-width) bg-transparent transition-[width] duration-200 ease-linear',
          'group-data-[collapsible=offcanvas]:w-0 group-data-[side=right]:rotate-180',
          detached
            ? 'group-data-[collapsible=icon]:w-[calc(var(--sidebar-width-icon)+1rem)]'
            : 'group-data-[collapsible=icon]:w-(--sidebar-width-icon)',
        )}
      />
      <div
        data-slot="sidebar-container"
        data-side={side}
        dir={dir}
        className={joinClassNames(
          'fixed inset-y-0 z-10 hidden h-svh w-(--sidebar-width) transition-[left,right,width] duration-200 ease-linear md:flex',
          side === 'left'
            ? 'left-0 group-data-[collapsible=offcanvas]:left-[calc(var(--sidebar-width)*-1)]'
            : 'right-0 group-data-[collapsible=offcanvas]:right-[calc(var(--sidebar-width)*-1)]',
          detached
            ? 'p-2 group-data-[collapsible=icon]:w-[calc(var(--sidebar-width-icon)+1rem+2px)]'
            : 'group-data-[collapsible=icon]:w-(--sidebar-width-icon) group-data-[side=left]:border-r group-data-[side=right]:border-l',
          className,
        )}
        {...props}
      >
        <div
          data-sidebar="sidebar"
          data-slot="sidebar-inner"
          className="flex size-full flex-col bg-sidebar group-data-[variant=floating]:rounded-lg group-data-[variant=floating]:shadow-sm group-data-[variant=floating]:ring-1 group-data-[variant=floating]:ring-sidebar-border"
        >
          {children}
        </div>
      </div>
    </aside>
  );
}

export function SidebarTrigger({ className, onClick, ...props }: ComponentProps<typeof Button>) {
  const { toggleSidebar } = useSidebar();
  return (
    <Button
      data-sidebar="trigger"
      data-slot="sidebar-trigger"
      variant="ghost"
      size="icon-lg"
      className={className}
      onClick={(event) => {
        onClick?.(event);
        toggleSidebar();
      }}
      {...props}
    >
      <PanelLeftIcon className="size-5" />
      <span className="sr-only">{frameTexts.toggleSidebar}</span>
    </Button>
  );
}

// Not a landmark itself: the page area inside it is the page's one main landmark.
export function SidebarInset({ className, ...props }: ComponentProps<'div'>) {
  return (
    <div
      data-slot="sidebar-inset"
      className={joinClassNames(
        'relative flex w-full flex-1 flex-col bg-background',
        'md:peer-data-[variant=inset]:m-2 md:peer-data-[variant=inset]:ml-0 md:peer-data-[variant=inset]:rounded-xl md:peer-data-[variant=inset]:shadow-[0_0_0_1px_rgb(0_0_0/0.04),0_1px_0_0_rgb(0_0_0/0.08)] md:peer-data-[variant=inset]:peer-data-[state=collapsed]:ml-2',
        className,
      )}
      {...props}
    />
  );
}

function slotted(slot: string, sidebar: string, base: string) {
  return { 'data-slot': slot, 'data-sidebar': sidebar, base };
}

const parts = {
  header: slotted('sidebar-header', 'header', 'flex flex-col gap-2 p-2'),
  footer: slotted('sidebar-footer', 'footer', 'flex flex-col gap-2 p-2'),
  content: slotted(
    'sidebar-content',
    'content',
    'no-scrollbar flex min-h-0 flex-1 flex-col gap-2 overflow-auto group-data-[collapsible=icon]:overflow-hidden',
  ),
  group: slotted('sidebar-group', 'group', 'relative flex w-full min-w-0 flex-col p-3 group-data-[collapsible=icon]:p-2'),
  menu: slotted('sidebar-menu', 'menu', 'flex w-full min-w-0 flex-col gap-0'),
  menuItem: slotted('sidebar-menu-item', 'menu-item', 'group/menu-item relative'),
};

function partProps(part: (typeof parts)[keyof typeof parts], className: string | undefined) {
  return { 'data-slot': part['data-slot'], 'data-sidebar': part['data-sidebar'], className: joinClassNames(part.base, className) };
}

export function SidebarHeader({ className, ...props }: ComponentProps<'div'>) {
  return <div {...partProps(parts.header, className)} {...props} />;
}

export function SidebarFooter({ className, ...props }: ComponentProps<'div'>) {
  return <div {...partProps(parts.footer, className)} {...props} />;
}

export function SidebarContent({ className, ...props }: ComponentProps<'div'>) {
  return <div {...partProps(parts.content, className)} {...props} />;
}

export function SidebarGroup({ className, ...props }: ComponentProps<'div'>) {
  return <div {...partProps(parts.group, className)} {...props} />;
}

export function SidebarMenu({ className, ...props }: ComponentProps<'ul'>) {
  return <ul {...partProps(parts.menu, className)} {...props} />;
}

export function SidebarMenuItem({ className, ...props }: ComponentProps<'li'>) {
  return <li {...partProps(parts.menuItem, className)} {...props} />;
}

export const sidebarMenuButtonVariants = cva(
  'peer/menu-button flex w-full items-center gap-2 overflow-hidden rounded-md p-2 text-left text-sm outline-none ring-focus-ring transition-[width,height,padding] hover:bg-sidebar-accent hover:text-sidebar-accent-foreground focus-visible:ring-2 active:bg-sidebar-accent active:text-sidebar-accent-foreground disabled:pointer-events-none disabled:opacity-50 aria-disabled:pointer-events-none aria-disabled:opacity-50 data-active:bg-sidebar-accent data-active:font-medium data-active:text-sidebar-accent-foreground group-data-[collapsible=icon]:size-8! group-data-[collapsible=icon]:p-2! [&>span:last-child]:truncate [&>svg]:size-4 [&>svg]:shrink-0',
  {
    variants: {
      variant: {
        default: '',
        outline: 'bg-background',
      },
      size: {
        default: 'h-8 text-sm',
        sm: 'h-7 text-xs',
        lg: 'h-12 text-sm group-data-[collapsible=icon]:p-0!',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export function SidebarMenuButton({
  render,
  isActive = false,
  variant = 'default',
  size = 'default',
  tooltip,
  className,
  ...props
}: useRender.ComponentProps<'button'> &
  VariantProps<typeof sidebarMenuButtonVariants> & {
    isActive?: boolean;
    tooltip?: string | TooltipContentProps;
  }) {
  const { isMobile, state } = useSidebar();
  const button = useRender({
    defaultTagName: 'button',
    render,
    props: mergeProps<'button'>(
      {
        className: joinClassNames(sidebarMenuButtonVariants({ variant, size }), className),
      },
      props,
    ),
    state: { slot: 'sidebar-menu-button', sidebar: 'menu-button', size: size ?? 'default', active: isActive },
    stateAttributesMapping: {
      slot: (value) => ({ 'data-slot': value }),
      sidebar: (value) => ({ 'data-sidebar': value }),
      size: (value) => ({ 'data-size': value }),
      active: (value) => (value ? { 'data-active': '' } : null),
    },
  });

  if (!tooltip) return button;
  const content = typeof tooltip === 'string' ? { children: tooltip } : tooltip;
  return (
    <Tooltip disabled={state !== 'collapsed' || isMobile}>
      <TooltipTrigger render={button} />
      <TooltipContent side="right" align="center" {...content} />
    </Tooltip>
  );
}
